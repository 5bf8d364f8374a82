#pragma once
// The identity each record carries beside its bytes: a UID made when the record
// is made (or taken from an imported file) and the time it last changed. The
// user file has no room for it; the tables keep it in a slot that moves with the
// record, and storage/Identities keeps it in a file beside the user file.
#include <cstdint>
#include <string>

struct TRecordId {
    std::string Uid;
    int64_t Modified = 0; // seconds since 1970, UTC
    // The record's content hash when Modified was last set: a record whose hash
    // differs has changed since.
    uint64_t Hash = 0;
    // Events only: the length in seconds an imported event had (the record has
    // no end); 0 when not known.
    int64_t Length = 0;
    // A quick hash of the record's bytes when Hash was last compared with its
    // content (0: not yet): while the bytes hash the same, the content has not
    // changed and needs no new look. Kept in memory only.
    uint64_t Checked = 0;
};

// A new random UID (RFC 4122 version 4, lower case, "xxxxxxxx-xxxx-4xxx-...").
std::string NewRecordUid();
// The program's clock (tests fix it) as seconds since 1970, UTC.
int64_t NowUnixSeconds();
