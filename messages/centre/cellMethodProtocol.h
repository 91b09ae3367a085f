#pragma once
// cellMethodProtocol: how a message-centre list asks its owner to run an
// action of a row by name (the names of the kind table's "method" entries)
// with the row's arguments in order.
#include <any>
#include <string>
#include <vector>

class cellMethodProtocol {
public:
    virtual ~cellMethodProtocol() = default;
    virtual void cellMethod(const std::string& selectorName, const std::vector<std::any>& parameter) = 0;
};
