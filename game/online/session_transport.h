// The rollback engine's transport over a session: each message encoded
// into the session's game payload bytes.
#pragma once
#include <cstdint>

#include "game/online/frame_input.h"
#include "game/online/game_messages.h"
#include "net/session.h"

class SessionTransport : public Transport {
public:
    explicit SessionTransport(net::Session& session) : session_(session) {}
    void Send(int machine, const GameMessage& message, bool reliable) override {
        std::uint8_t bytes[net::MaxPayloadSize];
        session_.Send(machine, bytes, EncodeGameMessage(message, bytes), reliable);
    }
    void SendToAll(const GameMessage& message, bool reliable) {
        std::uint8_t bytes[net::MaxPayloadSize];
        session_.SendToAll(bytes, EncodeGameMessage(message, bytes), reliable);
    }

private:
    net::Session& session_;
};
