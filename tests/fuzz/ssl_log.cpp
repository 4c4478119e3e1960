// An official SSL game log, plain or gzip-compressed: the full scan with
// every payload, the index path, the summary pwctl log-info prints and a
// replay.
#include "FuzzInput.h"
#include "FuzzReplay.h"
#include "recording/SslLogReader.h"
#include "recording/SslLogSummary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    {
        SslLogReader reader;
        if (reader.openBytes(bytes)) {
            qint64 payloadBytes = 0;
            reader.scan(
                [&](const SslLog::Record& record, const QByteArray& payload) {
                    FUZZ_CHECK(record.size >= 0 && record.size <= SslLog::kMaxPayload);
                    // Types beyond the 32 a scan can ask for come without payload.
                    FUZZ_CHECK(payload.size() == (SslLogReader::typeBit(record.type) ? record.size : 0));
                    payloadBytes += payload.size();
                },
                ~0u);
            FUZZ_CHECK(reader.soundBytes() >= 0);
            // Without compression nothing read can exceed what is there.
            if (!reader.isCompressed()) FUZZ_CHECK(payloadBytes <= bytes.size());
            const QVector<SslLog::Record> records = reader.records();
            for (int i = 0; i < records.size() && i < 64; ++i) {
                QByteArray payload;
                if (reader.readPayload(records[i], &payload)) FUZZ_CHECK(payload.size() == records[i].size);
            }
        }
    }
    SslLogReader indexed;
    if (indexed.openBytes(bytes) && indexed.loadIndex()) {
        for (int i = 0; i < indexed.indexedCount() && i < 64; ++i) {
            SslLog::Record record;
            if (!indexed.indexedRecord(i, &record)) break;
            QByteArray payload;
            (void)indexed.readPayload(record, &payload);
        }
        (void)indexed.findIndexedTime(0);
        (void)indexed.findIndexedTime(1000000000LL);
    }
    SslLogReader summarised;
    if (summarised.openBytes(bytes)) {
        const SslLogSummary s = SslLogSummary::of(summarised);
        FUZZ_CHECK(s.durationSeconds() >= 0);
        FUZZ_CHECK(s.decisions.size() <= SslLogSummary::kMaxListedDecisions);
        FUZZ_CHECK(!s.table().isEmpty());
        (void)s.json();
    }
    FuzzReplay::play(bytes);
    return 0;
}
