#pragma once

#include <QtGlobal>
#include <atomic>

// Plain copy of the figures, for printing.
struct VisionFigures {
    quint64 datagrams = 0;     // datagrams read from the source
    quint64 frames = 0;        // merged frames completed
    quint64 forwarded = 0;     // messages forwarded to the monitor port
    quint64 unparsable = 0;    // not an SSL_WrapperPacket
    quint64 noDetection = 0;   // wrappers without detection (geometry only)
    quint64 rejected = 0;      // wrong-size records, out-of-range camera ids
    quint64 droppedRobots = 0; // robots without id, with an out-of-range id or no numeric position
    quint64 oldFrames = 0;     // polls that completed no new frame
    quint64 camerasLeft = 0;   // cameras dropped from the set after a second of silence
    quint64 unshownRobots = 0; // robots beyond a team's six slots in a batch
    int cameras = 0;           // cameras in the merge's camera set
    int blue = 0;              // robots seen in the last merged frame
    int yellow = 0;
};

// Counters written by the receiving thread and read by anyone.
struct VisionStats {
    std::atomic<quint64> datagrams{0};
    std::atomic<quint64> frames{0};
    std::atomic<quint64> forwarded{0};
    std::atomic<quint64> unparsable{0};
    std::atomic<quint64> noDetection{0};
    std::atomic<quint64> rejected{0};
    std::atomic<quint64> droppedRobots{0};
    std::atomic<quint64> oldFrames{0};
    std::atomic<quint64> camerasLeft{0};
    std::atomic<quint64> unshownRobots{0};
    std::atomic<int> cameras{0};
    std::atomic<int> blue{0};
    std::atomic<int> yellow{0};

    VisionFigures figures() const
    {
        VisionFigures f;
        f.datagrams = datagrams.load(std::memory_order_relaxed);
        f.frames = frames.load(std::memory_order_relaxed);
        f.forwarded = forwarded.load(std::memory_order_relaxed);
        f.unparsable = unparsable.load(std::memory_order_relaxed);
        f.noDetection = noDetection.load(std::memory_order_relaxed);
        f.rejected = rejected.load(std::memory_order_relaxed);
        f.droppedRobots = droppedRobots.load(std::memory_order_relaxed);
        f.oldFrames = oldFrames.load(std::memory_order_relaxed);
        f.camerasLeft = camerasLeft.load(std::memory_order_relaxed);
        f.unshownRobots = unshownRobots.load(std::memory_order_relaxed);
        f.cameras = cameras.load(std::memory_order_relaxed);
        f.blue = blue.load(std::memory_order_relaxed);
        f.yellow = yellow.load(std::memory_order_relaxed);
        return f;
    }
};
