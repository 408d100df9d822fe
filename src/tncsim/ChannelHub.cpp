#include "tncsim/ChannelHub.h"

#include <vector>

int ChannelHub::join(Deliver deliver)
{
    const int id = nextId_++;
    members_[id].deliver = std::move(deliver);
    return id;
}

void ChannelHub::leave(int member)
{
    auto it = members_.find(member);
    if (it == members_.end())
        return;
    const std::set<QByteArray> calls = it->second.calls;
    members_.erase(it);
    for (const QByteArray& call : calls)
        pending_.push_back({ member, AirFrame { AirFrame::Kind::Gone, call, "QST", {} } });
    drain();
}

void ChannelHub::transmit(int member, const AirFrame& frame)
{
    auto it = members_.find(member);
    // Only the relay says who has gone.
    if (it == members_.end() || frame.kind == AirFrame::Kind::Gone)
        return;
    it->second.calls.insert(normalisedCall(frame.from));
    pending_.push_back({ member, frame });
    drain();
}

void ChannelHub::drain()
{
    if (delivering_)
        return;
    delivering_ = true;
    while (!pending_.empty()) {
        const Pending p = std::move(pending_.front());
        pending_.pop_front();
        // A member may leave while a frame is handed out: walk the ids, not the map.
        std::vector<int> ids;
        for (const auto& [id, m] : members_)
            if (id != p.from)
                ids.push_back(id);
        for (int id : ids) {
            auto it = members_.find(id);
            if (it == members_.end())
                continue;
            // A copy: the member may leave from inside its own delivery.
            const Deliver deliver = it->second.deliver;
            if (deliver)
                deliver(p.frame);
        }
    }
    delivering_ = false;
}
