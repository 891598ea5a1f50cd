#pragma once

#include <utility>

#include "base/byte_string.h"

namespace ostrel {

// A name/value pair of texts, both empty when new.
class StringValue {
public:
    const ByteString& name() const { return name_; }
    void setName(ByteString aName) { name_ = std::move(aName); }
    const ByteString& value() const { return value_; }
    void setValue(ByteString aValue) { value_ = std::move(aValue); }
    void init(ByteString aName, ByteString aValue) {
        name_ = std::move(aName);
        value_ = std::move(aValue);
    }

private:
    ByteString name_;
    ByteString value_;
};

}  // namespace ostrel
