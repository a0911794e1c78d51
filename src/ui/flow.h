#pragma once
// Controls laid out in a row that wraps: each goes right of the one before
// when it fits before the right end, otherwise to the start of a new row
// below the tallest of the row. All in twips. Screens use it so that, with
// large text or a small screen, a row of buttons goes on below instead of
// running off the right edge.
#include <QPoint>
#include <algorithm>

class TwipFlow {
 public:
  TwipFlow(int left, int top, int right, int row_gap = 120)
      : left_(left), right_(right), row_gap_(row_gap), x_(left), top_(top) {}

  // Where an item `width` x `height` goes, `gap` right of the one before.
  QPoint Next(int width, int height, int gap = 0) {
    int x = x_ == left_ ? left_ : x_ + gap;
    if (x != left_ && x + width > right_) {
      top_ += row_height_ + row_gap_;
      row_height_ = 0;
      x = left_;
      ++rows_;
    }
    x_ = x + width;
    row_height_ = std::max(row_height_, height);
    return {x, top_};
  }
  // Starts a new row even if the next item would fit.
  void Break() {
    if (x_ == left_) return;
    top_ += row_height_ + row_gap_;
    row_height_ = 0;
    x_ = left_;
    ++rows_;
  }
  // Below the last row.
  int Bottom() const { return top_ + row_height_; }
  // The rows begun so far, less one: 0 while everything is on one row.
  int Wraps() const { return rows_; }

 private:
  int left_, right_, row_gap_;
  int x_, top_;
  int row_height_ = 0;
  int rows_ = 0;
};
