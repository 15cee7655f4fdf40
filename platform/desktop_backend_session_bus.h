#pragma once
// The few D-Bus session bus calls the desktop backends share, without GLib types in the header.
#include <string>

namespace pictaro {

// Empty when the session bus answers and `busName` has an owner or can be started by the bus;
// otherwise a sentence saying why not.
std::string SessionServiceProblem(const std::string& busName);

// Calls a method that takes one string and answers one string. Throws Error naming the method
// and the bus's or the service's reason.
std::string CallSessionStringMethod(const std::string& busName, const std::string& objectPath,
                                    const std::string& interface, const std::string& method,
                                    const std::string& argument);

}  // namespace pictaro
