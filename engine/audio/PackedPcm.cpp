#include "engine/audio/PackedPcm.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace engine {

namespace {

constexpr int kMaxOrder = 3;
constexpr int kPartition = 256;  // residuals that share one Rice parameter
constexpr int kParameterBits = 5;
constexpr uint32_t kEscapeQuotient = 24;  // a quotient this long writes the value whole
constexpr int kWarmBits = 18;             // a block's first samples, whole (a difference needs 17)
constexpr int kMaxChannels = 8;

uint32_t ZigZag(int32_t v) { return (static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31); }
int64_t UnZigZag(uint32_t u) { return (u & 1) ? -static_cast<int64_t>(u >> 1) - 1 : static_cast<int64_t>(u >> 1); }

int64_t Predict(int order, const int64_t* x, size_t i) {
  switch (order) {
    case 1: return x[i - 1];
    case 2: return 2 * x[i - 1] - x[i - 2];
    case 3: return 3 * x[i - 1] - 3 * x[i - 2] + x[i - 3];
    default: return 0;
  }
}

// Writes into room made beforehand for the worst a block can take.
class BitWriter {
 public:
  explicit BitWriter(uint8_t* out) : out_(out) {}
  // `value` in `bits` bits (up to 32; `value` must fit), most significant first. Whole
  // bytes are written out only when the next value would not fit beside them.
  void Put(uint32_t value, int bits) {
    if (used_ + bits > 64) Drain();
    acc_ = (acc_ << bits) | value;
    used_ += bits;
  }
  void PutBit(uint32_t bit) { Put(bit, 1); }
  // Pads the last byte with zeros: every block starts on a byte.
  void Align() {
    Drain();
    if (used_ != 0) {
      acc_ <<= 8 - used_;
      used_ = 8;
      Drain();
    }
  }
  size_t size() const { return size_; }

 private:
  void Drain() {
    while (used_ >= 8) {
      used_ -= 8;
      out_[size_++] = static_cast<uint8_t>(acc_ >> used_);
    }
  }
  uint8_t* out_;
  size_t size_ = 0;
  uint64_t acc_ = 0;
  int used_ = 0;
};

class BitReader {
 public:
  BitReader(const uint8_t* begin, const uint8_t* end) : p_(begin), end_(end) {}
  uint32_t Get(int bits) {
    uint32_t v = 0;
    for (int b = 0; b < bits; ++b) v = (v << 1) | GetBit();
    return v;
  }
  uint32_t GetBit() {
    if (p_ == end_) {
      failed_ = true;
      return 0;
    }
    uint32_t bit = (*p_ >> (7 - used_)) & 1;
    if (++used_ == 8) {
      used_ = 0;
      ++p_;
    }
    return bit;
  }
  bool failed() const { return failed_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
  int used_ = 0;
  bool failed_ = false;
};

// The Rice parameter that writes these values in the fewest bits, of the few near the one
// their mean suggests (escapes aside, which are rare where the parameter fits).
int BestParameter(const uint32_t* u, size_t n) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += u[i];
  const uint64_t mean = n ? sum / n : 0;
  const int guess = mean ? static_cast<int>(std::bit_width(mean)) - 1 : 0;
  const int low = std::max(0, guess - 1);
  const int high = std::min(30, low + 2);
  uint64_t quotients[3] = {0, 0, 0};
  for (size_t i = 0; i < n; ++i) {
    const uint32_t q = u[i] >> low;
    quotients[0] += q;
    quotients[1] += q >> 1;
    quotients[2] += q >> 2;
  }
  int best = low;
  uint64_t bestBits = std::numeric_limits<uint64_t>::max();
  for (int k = low; k <= high; ++k) {
    const uint64_t bits = quotients[k - low] + n * (1 + static_cast<uint64_t>(k));
    if (bits < bestBits) bestBits = bits, best = k;
  }
  return best;
}

void PutRice(BitWriter& w, uint32_t u, int k) {
  const uint32_t q = u >> k;
  if (q >= kEscapeQuotient) {
    w.Put((1u << kEscapeQuotient) - 1, kEscapeQuotient);
    w.Put(u, 32);
    return;
  }
  const uint32_t low = u & ((1u << k) - 1);
  if (q + 1 + k <= 32) {  // q ones, a zero and the low bits, at once
    w.Put((((1u << q) - 1) << (k + 1)) | low, static_cast<int>(q) + 1 + k);
    return;
  }
  w.Put(((1u << q) - 1) << 1, static_cast<int>(q) + 1);
  w.Put(low, k);
}

uint32_t GetRice(BitReader& r, int k) {
  uint32_t q = 0;
  while (q < kEscapeQuotient && r.GetBit()) ++q;
  if (q == kEscapeQuotient) return r.Get(32);
  return (q << k) | r.Get(k);
}

// One channel of a block: its predictor's order, its first `order` values whole, then its
// residuals in partitions. The values are samples or differences of two, so every
// prediction and residual of an order up to 3 fits in 32 bits.
void PackChannel(BitWriter& w, const std::vector<int32_t>& x, std::vector<uint32_t>& u) {
  const size_t n = x.size();
  // Each order's residual is the difference of the order below: all four in one pass (the
  // first values, which an order writes whole, counted as if it predicted them from zeros).
  uint64_t cost[kMaxOrder + 1] = {0, 0, 0, 0};
  int32_t d0 = 0, d1 = 0, d2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const int32_t e0 = x[i], e1 = e0 - d0, e2 = e1 - d1, e3 = e2 - d2;
    cost[0] += ZigZag(e0);
    cost[1] += ZigZag(e1);
    cost[2] += ZigZag(e2);
    cost[3] += ZigZag(e3);
    d0 = e0, d1 = e1, d2 = e2;
  }
  int order = 0;
  for (int o = 1; o <= kMaxOrder && static_cast<size_t>(o) <= n; ++o)
    if (cost[o] < cost[order]) order = o;
  w.Put(static_cast<uint32_t>(order), 2);
  for (int i = 0; i < order; ++i) w.Put(ZigZag(x[i]), kWarmBits);  // under 2^17
  u.resize(n - order);
  const int32_t* v = x.data();
  switch (order) {
    case 0: for (size_t i = 0; i < n; ++i) u[i] = ZigZag(v[i]); break;
    case 1: for (size_t i = 1; i < n; ++i) u[i - 1] = ZigZag(v[i] - v[i - 1]); break;
    case 2: for (size_t i = 2; i < n; ++i) u[i - 2] = ZigZag(v[i] - 2 * v[i - 1] + v[i - 2]); break;
    default: for (size_t i = 3; i < n; ++i) u[i - 3] = ZigZag(v[i] - 3 * v[i - 1] + 3 * v[i - 2] - v[i - 3]); break;
  }
  for (size_t start = 0; start < u.size(); start += kPartition) {
    const size_t count = std::min<size_t>(kPartition, u.size() - start);
    const int k = BestParameter(u.data() + start, count);
    w.Put(static_cast<uint32_t>(k), kParameterBits);
    for (size_t i = 0; i < count; ++i) PutRice(w, u[start + i], k);
  }
}

bool UnpackChannel(BitReader& r, std::vector<int64_t>& x) {
  const size_t n = x.size();
  const int order = static_cast<int>(r.Get(2));
  if (static_cast<size_t>(order) > n) return false;
  for (int i = 0; i < order; ++i) x[i] = UnZigZag(r.Get(kWarmBits));
  for (size_t start = order; start < n && !r.failed(); start += kPartition) {
    const size_t end = std::min(n, start + kPartition);
    const int k = static_cast<int>(r.Get(kParameterBits));
    if (k > 30) return false;
    for (size_t i = start; i < end; ++i) {
      x[i] = Predict(order, x.data(), i) + UnZigZag(GetRice(r, k));
      // Each value is a sample or a difference of two: anything wider is not ours.
      if (x[i] < -65536 || x[i] > 65536) return false;
    }
  }
  return !r.failed();
}

}  // namespace

PackedPcm PackedPcm::Pack(std::span<const int16_t> samples, int channels) {
  PackedPcm packed = Begin(channels);
  if (packed.channels == 0) return packed;
  const size_t frames = samples.size() / channels;
  for (size_t first = 0; first < frames; first += kBlockFrames) {
    const size_t n = std::min<size_t>(kBlockFrames, frames - first);
    packed.Append(samples.subspan(first * channels, n * channels));
  }
  packed.Finish();
  return packed;
}

PackedPcm PackedPcm::Begin(int channels) {
  PackedPcm packed;
  if (channels >= 1 && channels <= kMaxChannels) packed.channels = channels;
  return packed;
}

void PackedPcm::Append(std::span<const int16_t> samples) {
  if (channels == 0) return;
  blockStarts.push_back(static_cast<uint32_t>(bytes.size()));
  const size_t n = samples.size() / channels;
  frames += n;
  // The worst a value takes is an escape (56 bits); each channel adds its header.
  std::vector<uint8_t> room(n * channels * 7 + channels * 64 + 16);
  BitWriter w(room.data());
  std::vector<std::vector<int32_t>> x(channels);
  std::vector<uint32_t> residuals;
  residuals.reserve(n);
  for (int c = 0; c < channels; ++c) {
    x[c].resize(n);
    for (size_t i = 0; i < n; ++i) x[c][i] = samples[i * channels + c];
  }
  // A stereo block keeps its right channel as the difference from the left when that is
  // the smaller: the two sides of a mix are mostly alike.
  bool difference = false;
  if (channels == 2) {
    uint64_t right = 0, diff = 0;
    for (size_t i = 1; i < n; ++i) {
      right += ZigZag(x[1][i] - x[1][i - 1]);
      diff += ZigZag((x[1][i] - x[0][i]) - (x[1][i - 1] - x[0][i - 1]));
    }
    if (diff < right) {
      difference = true;
      for (size_t i = 0; i < n; ++i) x[1][i] -= x[0][i];
    }
  }
  w.PutBit(difference ? 1 : 0);
  for (int c = 0; c < channels; ++c) PackChannel(w, x[c], residuals);
  w.Align();
  bytes.insert(bytes.end(), room.begin(), room.begin() + w.size());
}

void PackedPcm::Finish() {
  blockStarts.push_back(static_cast<uint32_t>(bytes.size()));
  bytes.shrink_to_fit();
  blockStarts.shrink_to_fit();
}

size_t PackedPcm::BlockFrames(size_t block) const {
  const size_t first = block * kBlockFrames;
  return first < frames ? std::min<size_t>(kBlockFrames, frames - first) : 0;
}

bool PackedPcm::WellFormed() const {
  if (channels < 1 || channels > kMaxChannels || frames == 0) return false;
  if (blockStarts.size() != (frames + kBlockFrames - 1) / kBlockFrames + 1) return false;
  if (blockStarts.front() != 0 || blockStarts.back() != bytes.size()) return false;
  return std::is_sorted(blockStarts.begin(), blockStarts.end());
}

bool PackedPcm::Unpack(size_t block, int16_t* out) const {
  if (block >= blocks()) return false;
  const size_t n = BlockFrames(block);
  BitReader r(bytes.data() + blockStarts[block], bytes.data() + blockStarts[block + 1]);
  const bool difference = r.GetBit() != 0;
  if (difference && channels != 2) return false;
  std::array<std::vector<int64_t>, kMaxChannels> x;
  for (int c = 0; c < channels; ++c) {
    x[c].resize(n);
    if (!UnpackChannel(r, x[c])) return false;
  }
  for (size_t i = 0; i < n; ++i) {
    for (int c = 0; c < channels; ++c) {
      int64_t v = x[c][i] + (difference && c == 1 ? x[0][i] : 0);
      if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) return false;
      out[i * channels + c] = static_cast<int16_t>(v);
    }
  }
  return true;
}

std::vector<int16_t> PackedPcm::UnpackAll() const {
  if (!WellFormed()) return {};
  std::vector<int16_t> all(frames * channels);
  for (size_t b = 0; b < blocks(); ++b)
    if (!Unpack(b, all.data() + b * kBlockFrames * channels)) return {};
  return all;
}

}  // namespace engine
