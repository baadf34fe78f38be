// The receiving side of the message bus. The window table publishes every
// titled top-level window here: while a title is published, this process
// listens on the title's socket in the runtime folder and answers posts and
// finds for it. One thread of its own serves all sockets, so other processes
// get their answer at once even while the user-interface thread is busy.
#pragma once

#include <string>

namespace qm::bus {

// Counted: a title published twice is withdrawn after the second withdrawal.
void PublishTitle(const std::u16string& title);
void WithdrawTitle(const std::u16string& title);

// True while this process listens on the title's socket.
bool Listening(const std::u16string& title);

// Stops the bus thread and closes every socket (also done at the end of the
// process).
void StopServer();

}  // namespace qm::bus
