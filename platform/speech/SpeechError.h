#pragma once

#include "platform/error/UserError.h"

// A failed speech call: a bad voice index, a file stream that cannot be opened
// or written, an item the engine could not synthesise.
class SpeechError : public UserError {
public:
    using UserError::UserError;
};
