// Who may play: free for all lets every client play; the tournament admits two players and lines
// the others up, the loser of a match going to the back of the line.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace va {

// Where a client is: in play, or watching (and, in a tournament, waiting in line).
enum class JoinState { kPlayer = 0, kSpectator = 1 };

// What the server gives a join policy to work with.
class ClientControl {
public:
    virtual ~ClientControl() = default;
    virtual int max_clients() const = 0;
    virtual bool is_connected(int id) const = 0;
    virtual JoinState getClientState(int id) = 0;
    virtual void setClientState(int id, JoinState state) = 0;
    virtual bool match_on() const = 0;
    virtual void end_match() = 0;
    virtual void to_everyone(const std::string& text) = 0;
    virtual void to_client(int id, const std::string& text) = 0;
};

class JoinPolicy {
public:
    explicit JoinPolicy(ClientControl& control) : m_control(control) {}
    virtual ~JoinPolicy() = default;
    // Places a newly connected client; returns its state.
    virtual JoinState on_connect(int id) = 0;
    virtual void on_disconnect(int id) = 0;
    // The client asks to play or to spectate.
    virtual void on_request(int id, JoinState want) = 0;
    // A time or frag limit was hit; loser is a connected player slot or -1.
    virtual void on_match_over(int loser) = 0;
    // Installed, or the map changed.
    virtual void activate() = 0;

protected:
    ClientControl& m_control;
};

class FfaPolicy : public JoinPolicy {
public:
    using JoinPolicy::JoinPolicy;
    JoinState on_connect(int id) override;
    void on_disconnect(int id) override;
    void on_request(int id, JoinState want) override;
    void on_match_over(int loser) override;
    void activate() override;

private:
    bool m_allowMidmatch = true;
};

class TournamentQueue : public JoinPolicy {
public:
    using JoinPolicy::JoinPolicy;
    JoinState on_connect(int id) override;
    void on_disconnect(int id) override;
    void on_request(int id, JoinState want) override;
    void on_match_over(int loser) override;
    void activate() override;

    const std::deque<int>& line() const { return m_line; }

private:
    int players() const;
    void enqueue(int id);
    void removeFromLine(int id);
    bool inLine(int id) const;
    void fill();

    std::map<int, JoinState> m_desired;  // client id -> the state it is meant to have
    std::deque<int> m_line;
};

std::unique_ptr<JoinPolicy> makeJoinPolicy(int mode, ClientControl& control);

}  // namespace va
