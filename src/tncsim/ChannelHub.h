#pragma once
#include "tncsim/AirFrame.h"

#include <deque>
#include <functional>
#include <map>
#include <set>

// The radio channel itself: what one member transmits, every other member
// receives. Frames are handed out one after another, never from inside
// another delivery, so a station that answers a frame at once (a connect
// acknowledgement) is heard after the frame it answers.
class ChannelHub {
public:
    using Deliver = std::function<void(const AirFrame&)>;

    int join(Deliver deliver);
    // The others get a Gone frame for each call the member transmitted from.
    void leave(int member);
    void transmit(int member, const AirFrame& frame);
    std::size_t memberCount() const { return members_.size(); }

private:
    struct Member {
        Deliver deliver;
        std::set<QByteArray> calls;
    };
    struct Pending {
        int from;
        AirFrame frame;
    };
    void drain();

    std::map<int, Member> members_;
    std::deque<Pending> pending_;
    int nextId_ = 1;
    bool delivering_ = false;
};
