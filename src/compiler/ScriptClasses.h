#pragma once

#include <string>

namespace compiler {

// The behaviour classes the engine can make, as the compiler needs to know
// them: a game whose behaviour names another class, or an attribute its class
// has no field for, builds but silently does nothing when it runs. The engine
// keeps its classes above the compiler, so whoever runs a build (the qel tool)
// passes them in.
class ScriptClasses {
public:
    virtual ~ScriptClasses() = default;

    // Whether a class of that full name ("scripts.Design_3_3_Walker") is made
    // by the engine.
    virtual bool has(const std::string& className) const = 0;
    // Whether the engine can give an instance of the class the value of an
    // attribute of that name (as a behaviour definition names it, "Speed")
    // and type ("number"); true also for one the engine does not set.
    virtual bool takes(const std::string& className, const std::string& attribute, const std::string& type) const = 0;
};

}  // namespace compiler
