// A content server in memory for the runs that must not touch the network
// (fuzz targets, the monkey): linking local_server.cpp replaces the web
// client's transport. Addresses put up with Serve answer with their status
// and body; http(s) addresses of pictures (".png", ".webp") answer with a real
// picture of the game's assets when `pictures` is on; everything else fails
// as an unreachable host does (status 0). The web client's threads, queue and
// hand-over to the main thread stay the real ones.
#pragma once

#include <string>

namespace reliability::server {

void Serve(const std::string& url, int status, const std::string& body);
void Clear();
void ServePictures(bool on);
unsigned long Requests();
// Puts up a content document of thirteen games with every decoration at
// kSampleContent (and turns the pictures on).
inline constexpr const char* kSampleContent = "http://content.test/zirk/more.json";
void ServeSampleContent();

}  // namespace reliability::server
