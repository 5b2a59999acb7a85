#pragma once

#include <curl/curl.h>

// libcurl, loaded the first time mail is sent: it brings some twenty
// libraries of its own (TLS, Kerberos, LDAP, SSH) that a start-up has no
// use for.
struct CurlLibrary {
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL*, CURLoption, ...);
    CURLcode (*easyPerform)(CURL*);
    void (*easyCleanup)(CURL*);
    curl_slist* (*slistAppend)(curl_slist*, const char*);
    void (*slistFreeAll)(curl_slist*);
};

// The loaded and initialised library, or null where it cannot be loaded.
const CurlLibrary* curlLibrary();
