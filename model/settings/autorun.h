#pragma once
// Whatever starts Corvana when the user logs on, keyed by the name "Pictaro". On Linux it is the
// XDG autostart entry (platform/autostart.h); tests use MemoryAutoRun.
#include <string>

namespace pictaro {

class AutoRunEntry {
 public:
  virtual ~AutoRunEntry() = default;
  // True when the entry exists, whatever it holds. May throw; TRegConfig turns that into false.
  virtual bool exists() const = 0;
  // Creates (or rewrites) the entry so that it starts the running executable. May throw.
  virtual void create() = 0;
  // Removes the entry; removing a missing entry is no error. May throw.
  virtual void remove() = 0;
};

class MemoryAutoRun : public AutoRunEntry {
 public:
  bool exists() const override { return exists_; }
  void create() override { exists_ = true; }
  void remove() override { exists_ = false; }

 private:
  bool exists_ = false;
};

}  // namespace pictaro
