#pragma once
#include <QtGlobal>
#include <array>
#include <cstddef>

// N things numbered 1..N as the screen and the files number them (a field's
// number, a month, a site's button), held without an unused slot 0.
// Iteration visits them in number order.
template <typename T, int N>
struct Numbered {
  std::array<T, static_cast<std::size_t>(N)> values{};

  T& operator[](int number) { return values[Index(number)]; }
  const T& operator[](int number) const { return values[Index(number)]; }
  static constexpr int size() { return N; }
  auto begin() { return values.begin(); }
  auto end() { return values.end(); }
  auto begin() const { return values.begin(); }
  auto end() const { return values.end(); }
  friend bool operator==(const Numbered&, const Numbered&) = default;

 private:
  static std::size_t Index(int number) {
    Q_ASSERT(number >= 1 && number <= N);
    return static_cast<std::size_t>(number - 1);
  }
};
