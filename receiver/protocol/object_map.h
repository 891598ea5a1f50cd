#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ostrel {

// A cursor over a collection. The interface itself holds nothing: it is
// always empty and never moves.
template <typename Object>
class IIterator {
public:
    virtual ~IIterator() = default;

    virtual bool isEmpty() const { return true; }
    virtual bool moveFirst() { return false; }
    virtual bool moveLast() { return false; }
    virtual bool moveNext() { return false; }
    virtual bool movePrevious() { return false; }
    // The object under the cursor; null when there is none.
    virtual Object* getCurrent() { return nullptr; }
};

// A key type of ObjectMap: anything that can tell whether it equals another
// key of its kind (ComparableInt, for example).
template <typename Key>
concept MapKey = std::copyable<Key> && requires(const Key& a, const Key& b) {
    { a.isEqual(b) } -> std::convertible_to<bool>;
};

// One key/object pair; either side may be nothing.
template <MapKey Key, std::copyable Object>
class MappedObject {
public:
    MappedObject() = default;
    MappedObject(Object obj, Key key) : key_(std::move(key)), object_(std::move(obj)) {}

    void init(Object obj, Key key) {
        object_ = std::move(obj);
        key_ = std::move(key);
    }
    void setObject(Object obj) { object_ = std::move(obj); }
    void setKey(Key key) { key_ = std::move(key); }
    // Null when nothing is set.
    Object* getObject() { return object_ ? &*object_ : nullptr; }
    const Object* getObject() const { return object_ ? &*object_ : nullptr; }
    const Key* getKey() const { return key_ ? &*key_ : nullptr; }
    void clear() {
        key_.reset();
        object_.reset();
    }

private:
    std::optional<Key> key_;
    std::optional<Object> object_;
};

// A small map from keys to objects that keeps insertion order and can be
// walked with a cursor. Maps hold a handful of entries (the fields of one
// message), so lookup is a linear search from the first pair; clear() keeps
// the storage so that a map reused frame after frame does not allocate.
//
// Walking in insertion order:
//   for (bool more = map.moveFirst(); more; more = map.moveNext()) use(*map.getCurrentKey(),
//   *map.getCurrent());
template <MapKey Key, std::copyable Object>
class ObjectMap final : public IIterator<Object> {
public:
    void clear() {
        pairs_.clear();
        cursor_ = 0;
    }
    std::int32_t size() const { return static_cast<std::int32_t>(pairs_.size()); }

    // False, and nothing changes, when the key is present; otherwise the pair
    // goes at the end.
    bool insert(const Key& key, Object obj) {
        if (findKey(key) >= 0) return false;
        pairs_.emplace_back(std::move(obj), key);
        return true;
    }

    // Replaces the object of a present key, or adds the pair at the end.
    // Always true.
    bool setObject(const Key& key, Object obj) {
        const std::int32_t index = findKey(key);
        if (index < 0) {
            pairs_.emplace_back(std::move(obj), key);
        } else {
            pairs_[static_cast<std::size_t>(index)].setObject(std::move(obj));
        }
        return true;
    }

    // The key's object; null when the key is absent.
    Object* at(const Key& key) {
        const std::int32_t index = findKey(key);
        return index < 0 ? nullptr : pairs_[static_cast<std::size_t>(index)].getObject();
    }
    const Object* at(const Key& key) const {
        const std::int32_t index = findKey(key);
        return index < 0 ? nullptr : pairs_[static_cast<std::size_t>(index)].getObject();
    }

    // Removes the key's pair; later pairs keep their order. A cursor left
    // beyond the last pair moves to the last pair (0 when the map is empty).
    bool deleteKey(const Key& key) {
        const std::int32_t index = findKey(key);
        if (index < 0) return false;
        pairs_.erase(pairs_.begin() + index);
        if (cursor_ >= size()) cursor_ = size() > 0 ? size() - 1 : 0;
        return true;
    }

    // The pair under the cursor; null when the map is empty.
    const Key* getCurrentKey() const { return isEmpty() ? nullptr : current().getKey(); }
    Object* getCurrent() override { return isEmpty() ? nullptr : current().getObject(); }

    bool isEmpty() const override { return pairs_.empty(); }
    bool moveFirst() override {
        cursor_ = 0;
        return !isEmpty();
    }
    bool moveLast() override {
        cursor_ = isEmpty() ? 0 : size() - 1;
        return !isEmpty();
    }
    bool moveNext() override {
        if (cursor_ + 1 >= size()) return false;
        ++cursor_;
        return true;
    }
    bool movePrevious() override {
        if (cursor_ == 0) return false;
        --cursor_;
        return true;
    }

private:
    std::int32_t findKey(const Key& key) const {
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            const Key* stored = pairs_[i].getKey();
            if (stored != nullptr && stored->isEqual(key)) return static_cast<std::int32_t>(i);
        }
        return -1;
    }
    MappedObject<Key, Object>& current() { return pairs_[static_cast<std::size_t>(cursor_)]; }
    const MappedObject<Key, Object>& current() const {
        return pairs_[static_cast<std::size_t>(cursor_)];
    }

    std::vector<MappedObject<Key, Object>> pairs_;
    std::int32_t cursor_ = 0;
};

}  // namespace ostrel
