/*
 * Passes the message to std::runtime_error, whose what() returns it.
 */
#include "FileError.h"

FileError::FileError(const std::string& what) : std::runtime_error(what) {}
