#pragma once

#include "GeoPoint.h"

#include <deque>
#include <string>

// One queued debug drawing.
struct net_gdebug {
    int type = 0;
    int color = 0;
    CGeoPoint points[3];
    double values[3] = {};
    std::string text;
};

// The debug-drawing queue. The drawing calls are inert here, so the queue
// stays empty and the queue reads have nothing to return.
class CGDebugEngine
{
public:
    const net_gdebug* get_queue_front() const { return _queue.empty() ? nullptr : &_queue.front(); }
    void pop_front()
    {
        if (!_queue.empty()) _queue.pop_front();
    }
    bool is_empty() const { return _queue.empty(); }

    void gui_debug_x(const CGeoPoint&, int = 0) {}
    void gui_debug_line(const CGeoPoint&, const CGeoPoint&, int = 0) {}
    void gui_debug_arc(const CGeoPoint&, double, double, double, int = 0) {}
    void gui_debug_triangle(const CGeoPoint&, const CGeoPoint&, const CGeoPoint&, int = 0) {}
    void gui_debug_robot(const CGeoPoint&, double) {}
    void gui_debug_msg(const CGeoPoint&, const char*, int = 0) {}
    void gui_debug_curve(double, double, double, int = 0) {}

private:
    std::deque<net_gdebug> _queue;
};
