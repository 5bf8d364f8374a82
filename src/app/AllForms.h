#pragma once
// Every window and dialog of the program, made by name: one test builds each of
// them, which proves that every control the code looks up by name is there.
// A new window adds its line to AllForms.cpp.
#include "toolkit/ui/Form.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TFormMaker {
    std::string ClassName;
    std::function<std::unique_ptr<tk::Form>()> Make;
};
const std::vector<TFormMaker>& AllForms();
