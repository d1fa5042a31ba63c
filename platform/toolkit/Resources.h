// Data compiled into the executable, found by type and name. Files become
// resources with toolkit_embed_resource() in CMake (EmbedResources.cmake).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The type of raw-data resources.
inline constexpr std::string_view RT_RCDATA = "RCDATA";

// The bytes of the resource; none when the executable carries no such resource.
// Type and name compare without regard to ASCII case. Content written after the executable's
// image (an author's, by mkinstaller) comes before the built-in resources.
std::optional<std::span<const std::uint8_t>> FindResource(std::string_view Type, std::string_view Name);

// Empty while the content after the image is whole or absent; otherwise what is wrong with it (and
// FindResource then finds only the built-in resources).
std::string AppendedContentProblem();

// Looks in the content after the executable's image only; both backends' FindResource ask it first.
std::optional<std::span<const std::uint8_t>> FindAppendedResource(std::string_view Type, std::string_view Name);

// Called before main by the code toolkit_embed_resource generates.
extern "C" void toolkit_register_resource(const char* type, const char* name, const unsigned char* begin,
                                          const unsigned char* end);
