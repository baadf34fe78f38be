// The single-key capture: which hook messages assign a key. The last key
// pressed wins; releases, repeats of the same message, mouse buttons and the
// media and volume keys assign nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/window/messages.h"

namespace qm::assign {

class SingleKeyCapture {
 public:
  // The virtual key a hook message (code, flags) assigns, if any.
  std::optional<std::uint8_t> Take(WPARAM code, LPARAM flags);
  // Forgets the last message, so the same key can be captured again.
  void Reset() { last_.reset(); }

 private:
  struct Message {
    WPARAM code;
    LPARAM flags;
    bool operator==(const Message&) const = default;
  };
  std::optional<Message> last_;
};

// The media, volume and track keys, which cannot be captured as a single key.
bool IsRefusedKey(std::uint8_t vk);

}  // namespace qm::assign
