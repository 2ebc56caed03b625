#pragma once

#include <QString>

// The system's error codes in French words for the user: a full disk is named as such, never
// as "Unknown error" or in English.
namespace SystemError {

// What `code` (an errno value) means; the system's own words for the rarer ones.
QString text(int code);
// Whether `code` says the disk (or the user's quota) is full.
bool isFullDisk(int code);

} // namespace SystemError
