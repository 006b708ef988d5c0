/*
 * Keeps a pointer to the voice given to Set, which must outlive every later use of Program.
 */
#include "Voice.h"

#include <cstdlib>

#include "ConsoleVoice.h"

Voice* Voice::set = nullptr;

Voice& Voice::Program() {
    static ConsoleVoice unnamed{std::string()};
    return set != nullptr ? *set : unnamed;
}

void Voice::EndProcess() {
    std::_Exit(FailureStatus());
}

void Voice::Set(Voice& voice) {
    set = &voice;
}
