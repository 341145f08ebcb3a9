#pragma once
// PNG and JPEG decoding through libpng and libjpeg-turbo, for pictures the game did not make.
// Every failure of either library comes back as a reason, never as a crash or an exit.
#include <cstddef>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine::picture {

enum class Format { Unknown, Png, Jpeg };

// The format by the file's signature.
Format Sniff(const unsigned char* bytes, size_t size);

// The size the header declares; `bytes` may be the file's first part. False with `error` when
// the header is damaged or, for a JPEG, not all there (its frame header may come after large
// metadata). The pixels are not looked at: a file can pass this and still fail to decode.
bool ReadSize(const unsigned char* bytes, size_t size, int& width, int& height, std::string& error);

// The pixels as RGBA8, the bottom row first (as textures count rows). Refuses (with `error`)
// a picture wider or taller than `maxSide` before any pixel memory is taken.
bool Decode(const unsigned char* bytes, size_t size, int maxSide, int& width, int& height,
            std::vector<glm::u8vec4>& pixels, std::string& error);

}  // namespace engine::picture
