#include "client/client_parts.h"

namespace va {

ClientParts::ClientParts(Console& console, VarStore& vars)
    : menu(console, browser), bindings(console, menu), input(console, connection, editorBridge),
      connection(console, vars, input.command(), *this), editorBridge(console, connection),
      prediction(console, connection, input), question(console), screenshots(console),
      demos(console, connection, narration, question, screenshots), combat(connection),
      matchSummary(connection), overlay(console, vars,
                                        {connection, prediction, input, bindings, menu, narration,
                                         question, combat, matchSummary}),
      scene(connection, prediction, editorBridge), pointer(console, menu, overlay, input),
      configFiles(console, vars, bindings, connection), localGame(console, connection),
      serverSearch(console, browser), favourites(console, browser),
      sound(console, connection, prediction) {}

// Every table registers its rows before any handle looks a variable up: components read
// variables that others declare.
void ClientParts::setUp(const ClientStart& start, VarStore& vars, HelpTable& help) {
    for (ClientComponent* part : m_order)
        if (VarTable* table = part->varTable()) table->registerAll(vars);
    for (ClientComponent* part : m_order)
        if (VarTable* table = part->varTable()) table->bindAll(vars);
    for (ClientComponent* part : m_order)
        if (VarTable* table = part->varTable()) table->addHelp(help);
    for (ClientComponent* part : m_order) part->registerCommands(help);
    for (ClientComponent* part : m_order) part->start(start);
}

void ClientParts::pump() {
    if (connection.state() == kPlayback) demos.playbackStep();
    connection.pump();
}

void ClientParts::frame(const FrameStep& step) {
    connection.netStats().beginFrame();
    pump();
    for (ClientComponent* part : m_order) part->frame(step);
}

void ClientParts::readAndSendInput() {
    connection.pump();  // waits briefly on the socket, so the idle loop does not spin
    if (connection.state() != kConnected || !prediction.inputDue()) return;
    connection.setFrameTime(connection.gameClock());  // the command carries the clock it leaves at
    input.followServer();
    prediction.sendInputWhenDue();
}

void ClientParts::leftGame() {
    for (ClientComponent* part : m_order) part->reset();
}

void ClientParts::serverText(const std::string& text, const std::string& info) {
    for (ClientComponent* part : m_order) part->serverText(text, info);
}

void ClientParts::stateReplaced(const uint8_t* state) {
    for (ClientComponent* part : m_order) part->heldStateReplaced(state);
}

// The player's own local game is no server to come back to: it ends when they leave it.
void ClientParts::joinedServer(const std::string& address) {
    localGame.joined(address);
    favourites.joined(address, !localGame.isThisGame(address));
}

}  // namespace va
