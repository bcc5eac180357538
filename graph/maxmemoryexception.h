#pragma once

#include <exception>
#include <string>

// Thrown by a node's progress report when the process is over the memory limit and
// the work must end: the user chose to leave the program, or an unattended run has
// no one to ask. Unattended runs catch it and end as failed; any other reaches the
// application's event dispatch, which ends the program.
class MaxMemoryException : public std::exception
{
public:
    MaxMemoryException() = default;
    MaxMemoryException(const MaxMemoryException &other) = default;
    MaxMemoryException &operator=(const MaxMemoryException &other) = default;

    const char *what() const noexcept override
    {
        return m_message.empty() ? "Unknown exception" : m_message.c_str();
    }

private:
    std::string m_message;
};
