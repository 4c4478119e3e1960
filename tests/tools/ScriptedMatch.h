/*
 * Runs a whole match in one process: DemoWorld moves robots and ball, and each Team turns what it
 * sees into orders, the orders into wheel speeds, and the speeds into an sslsim RobotControl
 * applied back to the world. referee() hands one decision to both teams, and step() advances one
 * frame of kFrame seconds. Within a frame each playing team copies the world into its EngineWorld,
 * updates its referee state with the ball, plans, drives and keeps the dribbler contacts from the
 * response for its next plan. runUntil and run repeat step, and tests read results straight from
 * world through everyRobot, speed and distanceToBall.
 */
#pragma once

// A whole match without sockets: the demo simulator's world moves the robots,
// and one engine brain per colour (world model, referee, planner, motion)
// reads it and commands its team, 60 times per simulated second.
#include "DemoWorld.h"
#include "EngineWorld.h"
#include "MotionControl.h"
#include "RefereeState.h"
#include "TacticPlanner.h"
#include "referee.pb.h"
#include "ssl_simulation_robot_control.pb.h"
#include "ssl_simulation_robot_feedback.pb.h"

#include <QLineF>
#include <cmath>
#include <functional>
#include <memory>

class ScriptedMatch
{
public:
    static constexpr double kFrame = 1.0 / 60;
    // Yellow starts on +x (side "r"), blue on -x (side "l"), as the simulator places them.
    struct Team {
        // The referee state is told whether it is blue from the colour; it and the planner share
        // the attack sign.
        Team(int teamColour, int sign, const Roster& roster)
            : colour(teamColour), referee(teamColour == DemoWorld::kBlue, sign), planner(teamColour, sign, roster)
        {
        }
        int colour;
        EngineWorld seen;
        RefereeState referee;
        TacticPlanner planner;
        // Ids of this team's robots whose dribbler touched the ball in the last response; the next
        // plan() call reads it.
        QSet<int> contact;
        Plan plan;
        // A team set to false is skipped in step: it neither sees the world nor sends commands.
        bool playing = true;
    };

    explicit ScriptedMatch(int robotsPerTeam = 6, const Roster& roster = Roster()) : world(1, robotsPerTeam, false)
    {
        world.ball() = SimBall();
        // Yellow gets sign -1 and blue +1, matching the sides in the comment on Team.
        teams[0].reset(new Team(DemoWorld::kYellow, -1, roster));
        teams[1].reset(new Team(DemoWorld::kBlue, 1, roster));
    }

    // One referee decision to both teams; placement in centimetres in the placing team's own frame.
    void referee(SSL_Referee::Command command, float px = 0, float py = 0)
    {
        SSL_Referee msg;
        // The counter rises on every call, so RefereeState takes each call as a new decision even
        // when the command repeats.
        msg.set_packet_timestamp(++counter);
        msg.set_stage(SSL_Referee::NORMAL_FIRST_HALF);
        msg.set_command(command);
        msg.set_command_counter(counter);
        msg.set_command_timestamp(counter);
        // Only the two placement commands carry a designated position; px and py are ignored for
        // all others.
        if (command == SSL_Referee::BALL_PLACEMENT_YELLOW || command == SSL_Referee::BALL_PLACEMENT_BLUE) {
            msg.mutable_designated_position()->set_x(px);
            msg.mutable_designated_position()->set_y(py);
        }
        for (auto& t : teams) {
            QString line;
            t->referee.onReferee(msg, &line);
        }
    }

    void step()
    {
        // The clock starts at 10 s, so the first frame stamps everything with 10000 ms.
        const qint64 ms = qint64(std::llround(now * 1000));
        for (auto& t : teams) {
            if (!t->playing) continue;
            for (int team = 0; team < 2; ++team)
                for (int id = 0; id < DemoPhysics::kRobots; ++id) {
                    const SimRobot& r = world.robot(team, id);
                    if (r.present)
                        t->seen.setRobot(team, id, QPointF(r.x, r.y), r.orientation, QPointF(r.vx, r.vy), ms);
                }
            const SimBall& b = world.ball();
            t->seen.setBall(QPointF(b.x, b.y), QPointF(b.vx, b.vy), ms);
            QString line;
            // The ball is always reported as seen, so a started set piece turns into open play
            // once the ball moves.
            t->referee.update(true, QPointF(b.x, b.y), &line);
            t->plan = t->planner.plan(t->referee.situation(), t->seen, ms, &t->contact);
            sslsim::RobotControl control;
            for (const RobotOrder& o : t->plan.orders) {
                // Obstacles are built from this team's own view and colour, so its own robots are
                // told apart from the opponents.
                const RobotDrive d = motion.drive(o, t->seen.robot(t->colour, o.id),
                                                  MotionControl::obstaclesFor(o, t->seen, t->colour, ms));
                sslsim::RobotCommand* c = control.add_robot_commands();
                c->set_id(unsigned(d.id));
                auto* v = c->mutable_move_command()->mutable_local_velocity();
                v->set_forward(float(d.forward));
                v->set_left(float(d.left));
                v->set_angular(float(d.angular));
                // The dribbler runs at 10000 or not at all.
                c->set_dribbler_speed(d.dribbler ? 10000 : 0);
                c->set_kick_speed(float(d.kickSpeed));
                c->set_kick_angle(float(d.chipAngle));
            }
            sslsim::RobotControlResponse response;
            // Yellow's commands reach the world before blue plans, but both teams see the same
            // state, because the world moves only after the loop.
            world.applyRobotControl(t->colour, control, now, &response);
            t->contact.clear();
            for (const auto& f : response.feedback())
                if (f.dribbler_ball_contact()) t->contact.insert(int(f.id()));
        }
        // now is advanced first, so world.step gets the time at the end of the frame.
        now += kFrame;
        world.step(kFrame, now);
    }

    // Runs until done() holds (true) or seconds pass (false).
    bool runUntil(double seconds, const std::function<bool()>& done)
    {
        // done is checked before each step and once more at the end, so a condition already true
        // returns true without stepping.
        for (double t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            step();
        }
        return done();
    }
    void run(double seconds)
    {
        runUntil(seconds, [] { return false; });
    }

    template <typename F>
    bool everyRobot(F pred) const
    {
        for (int team = 0; team < 2; ++team)
            for (int id = 0; id < DemoPhysics::kRobots; ++id)
                if (world.robot(team, id).present && !pred(world.robot(team, id))) return false;
        return true;
    }
    static double speed(const SimRobot& r) { return std::hypot(r.vx, r.vy); }
    double distanceToBall(const SimRobot& r) const { return std::hypot(r.x - world.ball().x, r.y - world.ball().y); }
    Team& yellow() { return *teams[0]; }
    Team& blue() { return *teams[1]; }

    DemoWorld world;
    std::unique_ptr<Team> teams[2];
    MotionControl motion;
    double now = 10;
    quint32 counter = 0;
};
