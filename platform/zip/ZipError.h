#pragma once

#include "platform/error/UserError.h"

// A ZIP archive that cannot be written or read, with a message fit to show the user.
class ZipError : public UserError {
public:
    using UserError::UserError;
};
