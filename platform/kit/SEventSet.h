#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/kit/SEventArgs.h"

// The subscriptions of one window. A subscriber is a callable that answers
// whether it handled the event; one bound to (object, member) keeps that pair
// as its identity, so that subscribing the same pair twice leaves one
// subscription (list adapters subscribe again on every row they build).
// Subscribers run in order of subscription. UI thread only.
namespace SOUI {

class SEventSlot {
public:
    SEventSlot() = default;
    // A callable without identity: each subscription is a new one.
    template <typename F, typename = std::enable_if_t<std::is_invocable_r_v<bool, F&, EventArgs*>>>
    SEventSlot(F fn) : m_fn(std::move(fn)) {}  // NOLINT: implicit by design

    template <typename T>
    SEventSlot(T* object, bool (T::*member)(EventArgs*))
        : m_fn([object, member](EventArgs* e) { return (object->*member)(e); }),
          m_object(object) {
        m_member.resize(sizeof(member));
        std::memcpy(m_member.data(), &member, sizeof(member));
    }

    bool operator()(EventArgs* e) const { return m_fn ? m_fn(e) : false; }
    bool SameAs(const SEventSlot& o) const {
        return m_object != nullptr && m_object == o.m_object && m_member == o.m_member;
    }
    explicit operator bool() const { return static_cast<bool>(m_fn); }

private:
    std::function<bool(EventArgs*)> m_fn;
    const void* m_object = nullptr;
    std::string m_member;  // the member pointer's bytes
};

// Binds a member function as a subscriber.
template <typename T>
SEventSlot Subscriber(bool (T::*member)(EventArgs*), T* object) {
    return SEventSlot(object, member);
}

class SEventSet {
public:
    // False for an empty slot; true (and nothing added) for a pair already there.
    bool subscribeEvent(int id, const SEventSlot& slot);
    // By name ("on_command"); false for an unknown name.
    bool subscribeEvent(std::wstring_view name, const SEventSlot& slot);
    bool unsubscribeEvent(int id, const SEventSlot& slot);
    // Declares an event this window fires (makes its name known).
    void addEvent(int id, std::wstring_view name) { RegisterEventName(id, name); }
    // Runs the event's subscribers; answers how many reported it handled.
    int FireEvent(EventArgs& e) const;
    size_t GetSubscriberCount(int id) const;
    void SetMute(bool mute) { m_mute = mute; }
    bool IsMuted() const { return m_mute; }

private:
    struct Entry {
        int id;
        std::vector<SEventSlot> slots;
    };
    std::vector<Entry> m_entries;
    bool m_mute = false;
};

}  // namespace SOUI
