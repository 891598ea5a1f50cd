#pragma once

#include <string>
#include <utility>

namespace ostrel {

// A named text-search filter: its name and its definition text.
class OstrelSearchFilter {
public:
    void init(std::string name, std::string definition) {
        name_ = std::move(name);
        definition_ = std::move(definition);
    }
    const std::string& getName() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getDefinition() const { return definition_; }
    void setDefinition(std::string definition) { definition_ = std::move(definition); }

private:
    std::string name_;
    std::string definition_;
};

}  // namespace ostrel
