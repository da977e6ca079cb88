#pragma once

// The sending side of the hand-over, in plain C++ and system calls: the program uses it
// before its application object exists, and its front door (which loads no Qt) is built
// with it too. The receiving side and the wire's reader: HandOverWire.h, SingleInstance.h.

#include <string>
#include <string_view>

namespace platform::handover {

// The running instance's socket, in the private runtime folder.
inline constexpr std::string_view kSocketName = "scrivletOpenDoc";
// How long a starting process waits for a busy instance to accept, and for its receipt.
inline constexpr int kConnectMs = 2000;
inline constexpr int kReceiptMs = 5000;

// What the running instance answers once it has queued the names.
inline constexpr std::string_view kReceiptText = "OK\n";

// Appends one name (UTF-8) as a line of the message: a backslash and a line break inside it
// escaped as "\\" and "\n". An empty line ends the message.
void AppendName(std::string& message, std::string_view name);

enum class Delivery {
    Taken,       // the running instance took the message and said so
    Nobody,      // nothing listens there (no socket, or one left by a crashed run)
    Unanswered,  // reached, but no receipt came in time
    Failed,      // not reached, for the reason given: an instance may be there, so none
                 // must take its place
};

// Sends the message to the instance listening on socketPath (which must belong to this
// user), waiting up to connectMs for a busy one to accept and up to receiptMs for its receipt.
Delivery Deliver(const std::string& socketPath, std::string_view message, int connectMs,
                 int receiptMs, std::string* reason);

}  // namespace platform::handover
