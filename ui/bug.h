#pragma once
// The bug alert: tells the user of a failure that no result code covers.
// Windows only.
#include <string>
#include <vector>

// The address the alert's mail link writes to (a build setting).
extern const char* const BugReportAddress;

// Shows TBUGform modally with the module text and one line per detail, and
// destroys it on every path.
void ShowBugAlert(const std::string& moduleText, const std::vector<std::string>& lines);

// How the mail link asks the system to open a new message: by default
// ShellExecuteA(owner, operation, file, no parameters, no directory,
// showCommand). Tests put a recorder here instead of starting a mail program.
using MailRequestFunction = void (*)(void* ownerWindow, const char* operation, const char* file, int showCommand);
extern MailRequestFunction MailRequest;
