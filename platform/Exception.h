#pragma once
// The base class of everything the program throws on purpose. Its message is written for the
// person at the screen: which file or object, and what is wrong with it.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};
