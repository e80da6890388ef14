#pragma once

// The program's settings: the web hosts it opens, the help page's path and the donation button's
// identifier. Everything else in those addresses is fixed where the address is built.
namespace Settings {

inline constexpr const char* makerHost = "brellis.example";
inline constexpr const char* helpPath = "/ferrow-md5/help.html";
inline constexpr const char* donationHost = "www.paypal.com";
inline constexpr const char* donationButtonId = "FERROWMD5DONATE";
inline constexpr const char* cleanerHost = "www.ferrowcleaner.example";

// The share strip's endpoints and defaults.
inline constexpr const char* twitterHost = "twitter.com";
inline constexpr const char* facebookHost = "www.facebook.com";
inline constexpr const char* googleHost = "plus.google.com";
inline constexpr const char* linkedinHost = "www.linkedin.com";
inline constexpr const char* pinterestHost = "pinterest.com";
inline constexpr const char* defaultUrlToShare = "http://brellis.example/ferrow-md5/";
inline constexpr const char* defaultPhotoUrl = "http://brellis.example/images/ferrow-md5.jpg";

} // namespace Settings
