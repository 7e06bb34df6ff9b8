#include "update/ZoneMark.h"

namespace {

// "scheme://user:password@host/..." without "user:password@".
std::string WithoutCredentials(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const size_t authority = scheme + 3;
  const size_t end = url.find_first_of("/?#", authority);
  const size_t at = url.rfind('@', end == std::string::npos ? std::string::npos : end);
  if (at == std::string::npos || at < authority) return url;
  return url.substr(0, authority) + url.substr(at + 1);
}

}  // namespace

std::string ZoneIdentifierText(const std::string& hostUrl, const std::string& referrerUrl) {
  return "[ZoneTransfer]\r\nZoneId=3\r\nReferrerUrl=" + WithoutCredentials(referrerUrl) +
         "\r\nHostUrl=" + WithoutCredentials(hostUrl) + "\r\n";
}

bool MarkFromInternet(const std::string& fileName, const std::string& hostUrl, const std::string& referrerUrl) {
  return WriteZoneIdentifier(fileName, ZoneIdentifierText(hostUrl, referrerUrl));
}
