/*
 * Vets a picture file by kind, size and header, then decodes it on a thread of its own while the
 * caller polls. TextureRequest::Get hands out a shared request and starts its worker, Run, which
 * calls CheckImageFile, reads the whole file, checks the bytes again and decodes them. Run stores
 * the texture or the error under the request's mutex and only then raises done_, which the
 * accessors test first. A table of weak references lets callers share a request, and a global
 * counter tells how many workers have yet to finish.
 */
#include "engine/render/ImageFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <vector>

#include "engine/render/PictureCodec.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr size_t kHeadBytes = 64 * 1024;

// Whether `path` lies directly or deeper inside `folder`, both made canonical first.
bool Inside(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  const fs::path p = fs::canonical(path, ec);
  if (ec) return false;
  const fs::path f = fs::canonical(folder, ec);
  if (ec) return false;
  // Compared component by component, since a plain text prefix would take /a/bc to lie inside
  // /a/b.
  auto fi = f.begin();
  auto pi = p.begin();
  for (; fi != f.end(); ++fi, ++pi) {
    if (pi == p.end() || *pi != *fi) return false;
  }
  // Something must be left of the path, so the folder does not count as inside itself.
  return pi != p.end();
}

std::string SizeText(uintmax_t bytes) {
  // Whole kilobytes, rounded down: 1535 bytes reads "1 KB".
  return std::to_string(bytes / 1024) + " KB";
}

}  // namespace

std::string CheckImageFile(const fs::path& file, const ImageLimits& limits, const fs::path& within) {
  std::error_code ec;
  // Looks at the link itself, where status() below follows it to its target. A link whose target
  // is gone gets past the "missing" test and is refused by Inside, as canonical() fails on it.
  const fs::file_status link = fs::symlink_status(file, ec);
  if (ec || !fs::exists(link)) return "missing";
  if (fs::is_symlink(link)) {
    // With no folder given, every link is refused.
    if (within.empty() || !Inside(file, within)) return "a link to somewhere outside the folder";
  }
  const fs::file_status st = fs::status(file, ec);
  if (ec || !fs::is_regular_file(st)) return "not a regular file";
  const uintmax_t size = fs::file_size(file, ec);
  if (ec) return "unreadable (" + ec.message() + ")";
  if (size > limits.maxBytes) return "larger than " + SizeText(limits.maxBytes) + " (" + SizeText(size) + ")";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "unreadable";
  // Enough of the file for either format's header, as a rule; a JPEG whose metadata comes
  // first is read whole (it is within the size limit by now).
  std::vector<unsigned char> head(static_cast<size_t>(std::min<uintmax_t>(size, kHeadBytes)));
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // The read may come up short, so only the bytes that arrived are parsed.
  head.resize(static_cast<size_t>(in.gcount()));
  if (picture::Sniff(head.data(), head.size()) == picture::Format::Unknown) return "not a PNG or JPEG picture";
  int w = 0, h = 0;
  std::string why;
  bool known = picture::ReadSize(head.data(), head.size(), w, h, why);
  // Reading on helps only if the first block was full and the file goes on. For a 300 KB file, got
  // is 65536 and the other 241664 bytes are appended behind it, then the size is looked for again
  // from the start.
  if (const size_t got = head.size(); !known && got == kHeadBytes && got < size) {
    head.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(head.data() + got), static_cast<std::streamsize>(size - got));
    head.resize(got + static_cast<size_t>(in.gcount()));
    known = picture::ReadSize(head.data(), head.size(), w, h, why);
  }
  if (!known) return "a damaged picture (" + why + ")";
  if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide)
    return "larger than " + std::to_string(limits.maxSide) + " x " + std::to_string(limits.maxSide) + " pixels (" +
           std::to_string(w) + " x " + std::to_string(h) + ")";
  return "";
}

fs::path TextureRequest::PathOf(const std::string& url) {
  static const std::string kScheme = "file://";
  if (url.rfind(kScheme, 0) != 0) return {};
  fs::path p = url.substr(kScheme.size());
  if (!p.is_absolute()) return {};
  return p;
}

namespace {
std::atomic<int> g_reading{0};
}  // namespace

int TextureRequest::Reading() { return g_reading.load(std::memory_order_acquire); }

std::shared_ptr<TextureRequest> TextureRequest::Get(const std::string& url, const ImageLimits& limits) {
  // Requests for one address share one read while any of them is held: the menu's display
  // cars all wear the same plate, and it is decoded and kept once.
  struct Held {
    std::weak_ptr<TextureRequest> request;
    ImageLimits limits;
  };
  static std::mutex mutex;
  static std::map<std::string, Held> held;
  // Held to the end of the function, so two callers asking at once cannot both miss the entry and
  // start two reads.
  std::lock_guard<std::mutex> lock(mutex);
  // Drops entries whose request has died, which keeps the table from growing with every address
  // ever asked for.
  for (auto it = held.begin(); it != held.end();) it = it->second.request.expired() ? held.erase(it) : std::next(it);
  if (auto it = held.find(url); it != held.end()) {
    // A request made under other limits is not shared: a new one takes over the entry, and the
    // earlier one lives on with its holders.
    if (auto r = it->second.request.lock();
        r && it->second.limits.maxBytes == limits.maxBytes && it->second.limits.maxSide == limits.maxSide)
      return r;
  }
  std::shared_ptr<TextureRequest> r(new TextureRequest(url));
  // Counted before the thread starts, so Reading() cannot miss a read about to begin and the
  // worker's decrement cannot come first.
  g_reading.fetch_add(1, std::memory_order_acq_rel);
  // The raw pointer stays valid because the destructor joins. A shared_ptr here could make the
  // worker the last owner, and it would then try to join itself.
  r->worker_ = std::thread([raw = r.get(), limits] { raw->Run(limits); });
  held[url] = {r, limits};
  return r;
}

TextureRequest::~TextureRequest() {
  // The worker writes to the members, so they must not go before it has ended.
  if (worker_.joinable()) worker_.join();
}

void TextureRequest::Run(ImageLimits limits) {
  std::shared_ptr<Texture> tex;
  std::string error;
  const fs::path file = PathOf(url_);
  if (file.empty()) {
    // Passing the file's own folder lets a link through only if it ends in that folder or below
    // it.
    error = "not a local file address: " + url_;
  } else if (std::string why = CheckImageFile(file, limits, file.parent_path()); !why.empty()) {
    error = file.filename().string() + ": " + why;
  } else {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checked again on what was read: the file may have changed since its header was looked at.
    if (bytes.size() > limits.maxBytes) {
      error = file.filename().string() + ": grew past the size limit while it was read";
    } else {
      int w = 0, h = 0;
      // The pixel size is tested ahead of decoding, so an oversized picture is turned away first.
      if (!Texture::ProbeSize(bytes.data(), bytes.size(), w, h) || w > limits.maxSide || h > limits.maxSide) {
        error = file.filename().string() + ": not a picture within the limits";
      } else {
        std::string why;
        tex = Texture::Decode(bytes.data(), bytes.size(), why, limits.maxSide);
        if (!tex) error = file.filename().string() + ": " + why;
        else tex->setName(file.filename().string());
      }
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    texture_ = std::move(tex);
    error_ = std::move(error);
  }
  // The release store pairs with the acquire in done(): whoever sees true also sees the results
  // stored above.
  done_.store(true, std::memory_order_release);
  // Lowered after done_ is set, so when the count reaches zero the requests it covered all report
  // done.
  g_reading.fetch_sub(1, std::memory_order_acq_rel);
}

std::shared_ptr<Texture> TextureRequest::texture() const {
  // nullptr stands for both "not yet" and "failed"; done() and error() tell them apart.
  if (!done()) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  return texture_;
}

std::string TextureRequest::error() const {
  if (!done()) return "";
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

}  // namespace engine
