#pragma once

// The plain record shapes the session's program-wide lists hold, and the two small containers
// the session is built from. The records carry fields only; the lists own their items.

#include <QString>

#include <array>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// A fixed run of values numbered from 1, as the suite numbers its work values and slots.
// An index outside 1..N throws std::out_of_range instead of touching a neighbour.
template <class T, int N>
class NumberedValues {
public:
    static constexpr int count = N;
    T& operator[](int i) { return values_.at(checked(i)); }
    const T& operator[](int i) const { return values_.at(checked(i)); }
    void fill(const T& value) { values_.fill(value); }
    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }
    auto begin() const { return values_.begin(); }
    auto end() const { return values_.end(); }
    bool operator==(const NumberedValues&) const = default;

private:
    static std::size_t checked(int i) {
        if (i < 1 || i > N) throw std::out_of_range("work value number out of range");
        return std::size_t(i - 1);
    }
    std::array<T, N> values_{};
};

// A list that owns its items: removing an item or clearing the list frees it. Items stay at
// one address while they are in the list, so a loader may keep a key index of pointers while it
// fills the list. Copying the list copies every item (a session copy is independent).
template <class T>
class OwningList {
public:
    OwningList() = default;
    OwningList(const OwningList& other) { copyFrom(other); }
    OwningList& operator=(const OwningList& other) {
        if (this != &other) {
            items_.clear();
            copyFrom(other);
        }
        return *this;
    }
    OwningList(OwningList&&) noexcept = default;
    OwningList& operator=(OwningList&&) noexcept = default;

    T& add(T item = T()) {
        items_.push_back(std::make_unique<T>(std::move(item)));
        return *items_.back();
    }
    int count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    T& operator[](int i) { return *items_.at(std::size_t(i)); }
    const T& operator[](int i) const { return *items_.at(std::size_t(i)); }
    void removeAt(int i) { items_.erase(items_.begin() + checkedIndex(i)); }
    void clear() { items_.clear(); }

    class const_iterator {
    public:
        using Inner = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit const_iterator(Inner it) : it_(it) {}
        const T& operator*() const { return **it_; }
        const T* operator->() const { return it_->get(); }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return it_ != o.it_; }

    private:
        Inner it_;
    };
    class iterator {
    public:
        using Inner = typename std::vector<std::unique_ptr<T>>::iterator;
        explicit iterator(Inner it) : it_(it) {}
        T& operator*() const { return **it_; }
        T* operator->() const { return it_->get(); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const iterator& o) const { return it_ != o.it_; }

    private:
        Inner it_;
    };
    iterator begin() { return iterator(items_.begin()); }
    iterator end() { return iterator(items_.end()); }
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

private:
    std::ptrdiff_t checkedIndex(int i) const {
        if (i < 0 || i >= count()) throw std::out_of_range("list index out of range");
        return i;
    }
    void copyFrom(const OwningList& other) {
        items_.reserve(other.items_.size());
        for (const auto& item : other.items_) items_.push_back(std::make_unique<T>(*item));
    }
    std::vector<std::unique_ptr<T>> items_;
};

// One selection criterion of a report, printed by the report functions.
struct TReportCriterion {
    QString Criterion;
    QString Value;
};

struct TSelectionList {
    QString Type;
    QString Code;
    QString Name;
};

// One entry of the open-forms list: the MDI child's title, component name and running number.
struct TOpenForm {
    QString FormTitle;
    QString FormName;
    int FormNumber = 0;
};

// One numbered parameter; its key is ParamCode + "_" + ParamNo.
struct TParameter {
    QString ParamCode;
    int ParamNo = 0;
    QString ParamName;
    QString ParamValue;
};

struct TVatRate {
    QString VATCode;
    QString Description;
    double VATRate = 0;
    QString FromDate;
    QString ToDate;
};

// One access point of a module; its key is ModCode + "_" + AccessNo.
struct TAccessRule {
    QString ModCode;
    int AccessNo = 0;
    QString AccessValue;
    QString AccessName;
};

struct TRepAccessRule {
    int AccessLevel = 0;
    QString Description;
    bool Allowed = false;
};
