#pragma once

#include <QList>
#include <QString>

// A setting read from a file whose value could not be used; the value
// named in `used` took its place. Collected while reading so the operator
// is told once, at start-up, which keys were ignored and why.
struct IgnoredSetting {
    enum Reason {
        NotANumber,
        NotAText,
        NotTrueOrFalse,
        NotASection, // an object was expected
        NotAList,
        NotAnEntry,   // a list element that is not an object
        BelowMinimum, // limit holds the minimum
        AboveMaximum, // limit holds the maximum
        UnknownWord   // limit holds the accepted words
    };

    QString file;  // "pitchwright_conf.json", "logger.xml"
    QString key;   // "competition.half_time", "fields[1].label", "filecount"
    QString value; // as written in the file
    Reason reason = NotANumber;
    QString limit;
    QString used; // empty: the entry is skipped

    // One English line for the log, e.g.
    // "competition.half_time = [10]: not a number; using 600".
    QString describe() const;
};

using IgnoredSettings = QList<IgnoredSetting>;
