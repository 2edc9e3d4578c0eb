#pragma once

#include <memory>

namespace Platform {
// Starting the program when the user logs on. Each operation blocks until it is done and answers
// whether, afterwards, the program is set to start at logon.
class Autostart {
public:
    virtual ~Autostart() = default;
    virtual bool query() = 0;
    virtual bool create() = 0;
    virtual bool remove() = 0;
};

// The mechanism of this operating system, set up for the running copy of the program. Create it
// on the GUI thread; the operations may then run on another one.
std::unique_ptr<Autostart> createAutostart();
} // namespace Platform
