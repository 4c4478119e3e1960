// A save edits the operator's file where the console changed a value and
// nowhere else; a file with a key written twice is reported and not saved.
#include "ConfigTestSupport.h"

#include "settings/JsonTextEdit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextCodec>
#include <functional>

namespace {

// U+10FD80 and U+10FDFF, valid characters in UTF-8.
const QByteArray kAstral = "\xF4\x8F\xB6\x80\xF4\x8F\xB7\xBF";

// Turns UTF-8 source text into GBK bytes, or into an empty array when Qt offers no GBK codec.
QByteArray gbk(const char* utf8Text)
{
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec ? codec->fromUnicode(QString::fromUtf8(utf8Text)) : QByteArray();
}

// Decoding with a ConverterState counts invalid sequences instead of quietly replacing them, so
// any count above zero means the bytes are not valid UTF-8.
bool isUtf8(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0;
}

} // namespace

using ConfigText = ConfigFixture;

// Each case pairs a file with the exact bytes expected after setLanguage("en"). Only the language
// value may differ, or a language key or interface section inserted in the file's own layout.
// Number spellings, key order, escapes, whitespace, CRLF, a byte-order mark and GBK bytes must all
// survive byte for byte.
TEST_F(ConfigText, LanguageSwitchChangesOnlyItsValue)
{
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;
    };
    const Case cases[] = {
        {"big integers, number literals and key order",
         R"({"zeta": {"id": 9007199254740993, "ratio": 1.50, "exp": 1E3, "neg": -0}, "alpha": [1, 2],
  "interface": {"language": "zh"}})",
         R"({"zeta": {"id": 9007199254740993, "ratio": 1.50, "exp": 1E3, "neg": -0}, "alpha": [1, 2],
  "interface": {"language": "en"}})"},
        {"characters U+10FD80..U+10FDFF", "{\"note\": \"" + kAstral + " ok\", \"interface\": {\"language\": \"zh\"}}",
         "{\"note\": \"" + kAstral + " ok\", \"interface\": {\"language\": \"en\"}}"},
        {"byte-order mark", "\xEF\xBB\xBF{\n  \"interface\": {\"language\": \"zh\"}\n}\n",
         "\xEF\xBB\xBF{\n  \"interface\": {\"language\": \"en\"}\n}\n"},
        {"tabs, CRLF and odd spacing",
         "{\r\n\t\"interface\" :\t{ \"language\" : \"zh\" } ,\r\n\t\"custom\":[ 1,2 ,{ } ]\r\n}",
         "{\r\n\t\"interface\" :\t{ \"language\" : \"en\" } ,\r\n\t\"custom\":[ 1,2 ,{ } ]\r\n}"},
        {"escapes in keys and texts kept", R"({"a\u0062": "x\/y\u00e9", "interface": {"language": "zh"}})",
         R"({"a\u0062": "x\/y\u00e9", "interface": {"language": "en"}})"},
        {"new key in a one-line section", R"({"interface": {"website": ""}, "n": 1.0})",
         R"({"interface": {"website": "", "language": "en"}, "n": 1.0})"},
        {"new section in a laid-out file", "{\n    \"competition\": {\n        \"half_time\": 600\n    }\n}\n",
         "{\n    \"competition\": {\n        \"half_time\": 600\n    },\n    \"interface\": {\n        "
         "\"language\": \"en\"\n    }\n}\n"},
        // 0x95 0x5C is one GBK character whose second byte is a backslash.
        {"GBK with a backslash trail byte",
         gbk(R"({"fields": [{"label": "标准场地昞"}, {"label": "小场地"}], "interface": {"language": "zh"}})"),
         gbk(R"({"fields": [{"label": "标准场地昞"}, {"label": "小场地"}], "interface": {"language": "en"}})")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The singleton is dropped so that load() builds a store from this case's bytes rather
        // than reusing the previous one.
        Config::resetInstanceForTests();
        Config* c = load(k.before);
        ASSERT_TRUE(c->loaded());
        ASSERT_TRUE(c->setLanguage("en"));
        // setLanguage writes to disk by itself, with no saveSettings call.
        EXPECT_EQ(dir.read(Config::fileName()), k.after);
        // Rebuilding the store from the edited file checks that the written text also reads back
        // as the new language.
        Config::resetInstanceForTests();
        EXPECT_EQ(Config::instance()->interfaceSettings().language, "en");
    }
}

// A referee-channel change and a later full save each touch only their own values. The byte-order
// mark, the layout of untouched sections, the integer 9007199254740993 (above 2^53, so a double
// would round it) and the astral characters all stay as written.
TEST_F(ConfigText, MatchStartAndFieldSaveKeepEverythingElse)
{
    const QByteArray before = "\xEF\xBB\xBF{\n"
                              "  \"referee_communication\": {\"udp_host\": \"127.0.0.1\", \"udp_port\": 10003,\n"
                              "                            \"udp_host2\": \"224.5.23.4\", \"udp_port2\": 10011},\n"
                              "  \"competition\": {\"half_time\": 600, \"break_time\": 300},\n"
                              "  \"custom\": {\"id\": 9007199254740993, \"note\": \"" +
                              kAstral + "\"}\n}\n";
    Config* c = load(before);
    ASSERT_TRUE(c->loaded());
    // An empty second host with port 0 drops udp_host2 and udp_port2 from the section, as
    // afterStart shows, and the rest of the line keeps its layout.
    c->setRefereeChannel("224.5.23.1", 10003, "", 0);
    const QByteArray afterStart = "\xEF\xBB\xBF{\n"
                                  "  \"referee_communication\": {\"udp_host\": \"224.5.23.1\", \"udp_port\": 10003},\n"
                                  "  \"competition\": {\"half_time\": 600, \"break_time\": 300},\n"
                                  "  \"custom\": {\"id\": 9007199254740993, \"note\": \"" +
                                  kAstral + "\"}\n}\n";
    EXPECT_EQ(dir.read(Config::fileName()), afterStart);

    // The change goes through the returned reference, so saveSettings has a difference to write.
    // The saved value is the string "900", not a number.
    c->competitionTimes().halfTime = 900;
    ASSERT_TRUE(c->saveSettings());
    const QByteArray saved = dir.read(Config::fileName());
    // The whole output must still decode as UTF-8, so the astral bytes came through the edit
    // intact.
    EXPECT_TRUE(isUtf8(saved));
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF{\n  \"referee_communication\": {\"udp_host\": \"224.5.23.1\""));
    EXPECT_TRUE(saved.contains("\"custom\": {\"id\": 9007199254740993, \"note\": \"" + kAstral + "\"}\n}\n"));
    EXPECT_TRUE(saved.contains("\"half_time\": \"900\"")) << saved.toStdString();
}

// The edit itself, for the cases the console's saves reach only rarely.
TEST(JsonTextEditTest, EditsOnlyWhatDiffers)
{
    struct Case {
        const char* name;
        QByteArray text;
        std::function<void(QJsonObject&)> change;
        QByteArray expected;
    };
    // Untouched members keep their spelling and spacing, such as 1E+2 and the double space in [1,
    // {...}], and a dropped member takes its separating comma with it. An array whose length
    // changed is rewritten whole in an indented layout. An array of the same length is edited
    // element by element.
    const Case cases[] = {
        {"first members dropped", R"({"a": 1, "b": 2, "c": 3})", [](QJsonObject& o) { o.remove("a"), o.remove("b"); },
         R"({"c": 3})"},
        {"middle member dropped", "{\n  \"a\": 1,\n  \"b\": 2,\n  \"c\": 3\n}", [](QJsonObject& o) { o.remove("b"); },
         "{\n  \"a\": 1,\n  \"c\": 3\n}"},
        {"last dropped, one added", R"({"a": 1, "b": 2})",
         [](QJsonObject& o) {
             o.remove("b");
             o["z"] = true;
         },
         R"({"a": 1, "z": true})"},
        {"every member dropped", R"({"s": {"a": 1}, "t": 0})", [](QJsonObject& o) { o["s"] = QJsonObject(); },
         R"({"s": {}, "t": 0})"},
        {"type changed", R"({"s": [1, 2], "t": 1E+2})", [](QJsonObject& o) { o["s"] = "x"; },
         R"({"s": "x", "t": 1E+2})"},
        {"array grown", R"({"s": [1,  2]})",
         [](QJsonObject& o) {
             o["s"] = QJsonArray{1, 2, 3};
         },
         "{\"s\": [\n    1,\n    2,\n    3\n]}"},
        {"array element changed", R"({"s": [1,  {"x": 2}]})",
         [](QJsonObject& o) {
             o["s"] = QJsonArray{1, QJsonObject{{"x", 5}}};
         },
         R"({"s": [1,  {"x": 5}]})"},
        {"nothing changed", R"( {"a" : 1.000} )", [](QJsonObject&) {}, R"( {"a" : 1.000} )"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QJsonObject before = QJsonDocument::fromJson(k.text).object();
        QJsonObject after = before;
        k.change(after);
        TextEncoding encoding = TextEncoding::Utf8;
        QByteArray out;
        // apply takes the original text, its encoding, the object as read and the object wanted,
        // writes the edited text to out and reports success.
        ASSERT_TRUE(JsonTextEdit::apply(k.text, &encoding, before, after, &out));
        EXPECT_EQ(out, k.expected);
        // Besides matching the exact bytes, the output must parse back to after.
        EXPECT_EQ(QJsonDocument::fromJson(out).object(), after);
    }
}

// A key repeated within one object, at any depth, is reported once with its path and both line
// numbers. The store then refuses every write (setLanguage, saveSettings, setRefereeChannel), and
// the file keeps its bytes.
TEST_F(ConfigText, KeysWrittenTwiceAreReportedWithTheirLinesAndTheFileIsNotSaved)
{
    struct Case {
        const char* name;
        QByteArray text;
        const char* path;
        int firstLine;
        int line;
    };
    const Case cases[] = {
        {"section", "{\n  \"interface\": {\"language\": \"zh\"},\n  \"interface\": {\"language\": \"en\"}\n}",
         "interface", 2, 3},
        {"key in a section", "{\"competition\": {\n\"half_time\": 600,\n\n\"half_time\": 900}}",
         "competition.half_time", 2, 4},
        {"key in a list entry", "{\"fields\": [{\"label\": \"A\"},\n {\"label\": \"B\",\n \"label\": \"C\"}]}",
         "fields[1].label", 2, 3},
        {"same key spelled with an escape", "{\"custom\": 1,\n\"cust\\u006fm\": 2}", "custom", 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Config::resetInstanceForTests();
        // boxes lives in the fixture across the loop, so it is cleared to expect exactly one box
        // per load.
        boxes.clear();
        Config* c = load(k.text);
        ASSERT_TRUE(c->loaded());
        const QList<JsonTextMap::Duplicate> found = c->fileRead().duplicates;
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].path, k.path);
        EXPECT_EQ(found[0].firstLine, k.firstLine);
        EXPECT_EQ(found[0].line, k.line);
        // The same "path (lines a and b)" text must appear in the box and in saveRefusedMessage,
        // and "holds path twice" must appear in the log.
        const QString where = QString("%1 (lines %2 and %3)").arg(k.path).arg(k.firstLine).arg(k.line);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].second.contains(where)) << boxes[0].second.toStdString();
        EXPECT_TRUE(boxes[0].second.contains("saves no settings into the file")) << boxes[0].second.toStdString();
        EXPECT_TRUE(c->saveRefusedMessage().contains(where)) << c->saveRefusedMessage().toStdString();

        EXPECT_FALSE(c->setLanguage("en"));
        EXPECT_FALSE(c->saveSettings());
        // The refusal of this call is checked only through the unchanged file bytes below.
        c->setRefereeChannel("224.5.23.1", 10003, "", 0);
        EXPECT_EQ(dir.read(Config::fileName()), k.text);
        EXPECT_TRUE(logText().contains(QString("not written: it holds %1 twice").arg(k.path)))
            << logText().toStdString();
    }
    // The last value is the one in use, as the parser reads it.
    EXPECT_EQ(Config::instance()->competitionTimes().halfTime, 600);
    // Here the repeated key is half_time itself: of 600 and 900, the later 900 is the value read.
    Config::resetInstanceForTests();
    load("{\"competition\": {\"half_time\": 600,\n\"half_time\": 900}}");
    EXPECT_EQ(Config::instance()->competitionTimes().halfTime, 900);
}
