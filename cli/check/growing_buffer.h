// An array of plain values in pages of their own (page_memory.h): on Linux
// it grows by remapping its pages rather than by copying, so growing a
// buffer of N bytes does not hold 2 N bytes for a moment, and room reserved
// ahead costs no memory until it is written. Meant for large arrays: the
// smallest takes a page.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "page_memory.h"

namespace corvane::cli {

template <typename T>
class GrowingBuffer {
  static_assert(std::is_trivially_copyable_v<T>, "the values are moved as bytes");

 public:
  GrowingBuffer() = default;
  GrowingBuffer(GrowingBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  GrowingBuffer& operator=(GrowingBuffer&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }
  ~GrowingBuffer() { UnmapPages(data_, capacity_ * sizeof(T)); }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  // Room for `capacity` values; false (and the buffer as it was) if the
  // memory cannot be had.
  bool TryReserve(std::size_t capacity) {
    if (capacity <= capacity_) return true;
    if (capacity > static_cast<std::size_t>(-1) / sizeof(T)) return false;
    void* grown = RemapPages(data_, capacity_ * sizeof(T), capacity * sizeof(T));
    if (grown == nullptr) return false;
    data_ = static_cast<T*>(grown);
    capacity_ = capacity;
    return true;
  }

  void push_back(const T& value) {
    if (size_ == capacity_) Grow();
    data_[size_++] = value;
  }

  // Keeps the first `size` values (size <= size()).
  void Truncate(std::size_t size) { size_ = size; }

  // Frees the memory.
  void Release() { *this = GrowingBuffer(); }

 private:
  void Grow() {
    const std::size_t wanted = capacity_ < 1024 ? 1024 : capacity_ + capacity_ / 2;
    if (!TryReserve(wanted)) throw std::bad_alloc();
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace corvane::cli
