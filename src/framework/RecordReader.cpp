/*
 * Turns single msgpack values into C++ values, checking kind and range before anything is
 * converted. The readers share one error text and one path of segments, which Scope objects push
 * and pop as the caller descends. The first failure is stored together with the path at that
 * moment, and from then on the readers return false without looking at their value. A caller may
 * therefore chain reads and check once at the end, but should use an output only after its read
 * returned true.
 */
#include "framework/RecordReader.h"

#include <cmath>
#include <limits>

bool RecordReader::Fail(std::string_view problem) {
    // Keeps the first error: later ones are often only consequences of it, and the path may have
    // changed by then.
    if (!error.empty()) return false;
    std::string place;
    // A dot goes before a field name only when something precedes it, and never before an index:
    // field a, index 3, field b grow as "a", "a[3]", "a[3].b".
    for (const Segment& s : path) {
        if (s.isIndex) {
            place += "[" + std::to_string(s.index) + "]";
        } else {
            if (!place.empty()) place += '.';
            place += s.field;
        }
    }
    error = place.empty() ? std::string(problem) : place + ": " + std::string(problem);
    return false;
}

std::string RecordReader::KindOf(const msgpack::object& value) {
    switch (value.type) {
        case msgpack::type::NIL:
            return "nil";
        case msgpack::type::BOOLEAN:
            return "a boolean";
        case msgpack::type::POSITIVE_INTEGER:
        case msgpack::type::NEGATIVE_INTEGER:
            return "an integer";
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64:
            return "a number";
        case msgpack::type::STR:
            return "text";
        case msgpack::type::BIN:
            return "binary data";
        case msgpack::type::ARRAY:
            return "an array";
        case msgpack::type::MAP:
            return "a map";
        case msgpack::type::EXT:
            return "an extension value";
    }
    return "an unknown value";
}

bool RecordReader::ExpectKind(const msgpack::object& value, msgpack::type::object_type kind,
                              std::string_view expected) {
    // Tested before the kind, so that even a value of the right kind is refused once an error is
    // recorded.
    if (Failed()) return false;
    if (value.type == kind) return true;
    return Fail("expected " + std::string(expected) + ", found " + KindOf(value));
}

bool RecordReader::ReadVersion(const msgpack::object* value, uint32_t current, uint32_t& version) {
    if (!value) return Fail("no \"version\" field: not a saved record");
    // Opened only after the null check: a missing version is reported at the enclosing place, a
    // bad one under "version". With `current` 3, versions 1 to 3 pass while 0 and 4 fail, though
    // `version` has already been assigned by then.
    Scope scope(*this, "version");
    if (!ReadUInt32(*value, version)) return false;
    if (version == 0) return Fail("format version 0 does not exist");
    if (version > current)
        return Fail("format version " + std::to_string(version) + " is newer than this build reads (up to " +
                    std::to_string(current) + ")");
    return true;
}

bool RecordReader::ReadBool(const msgpack::object& value, bool& out) {
    if (!ExpectKind(value, msgpack::type::BOOLEAN, "a boolean")) return false;
    out = value.via.boolean;
    return true;
}

bool RecordReader::ReadInt32(const msgpack::object& value, int32_t& out) {
    if (Failed()) return false;
    if (value.type == msgpack::type::POSITIVE_INTEGER) {
        // Compared as 64-bit before the cast: 2147483648 is refused here instead of turning into
        // -2147483648.
        if (value.via.u64 > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return Fail("integer " + std::to_string(value.via.u64) + " is out of the 32-bit range");
        out = static_cast<int32_t>(value.via.u64);
        return true;
    }
    // msgpack gives this type to values below zero only, so the lower bound is the one left to
    // check; -2147483648 itself still passes.
    if (value.type == msgpack::type::NEGATIVE_INTEGER) {
        if (value.via.i64 < std::numeric_limits<int32_t>::min())
            return Fail("integer " + std::to_string(value.via.i64) + " is out of the 32-bit range");
        out = static_cast<int32_t>(value.via.i64);
        return true;
    }
    return Fail("expected a 32-bit integer, found " + KindOf(value));
}

bool RecordReader::ReadUInt32(const msgpack::object& value, uint32_t& out) {
    if (Failed()) return false;
    if (value.type == msgpack::type::POSITIVE_INTEGER) {
        if (value.via.u64 > std::numeric_limits<uint32_t>::max())
            return Fail("integer " + std::to_string(value.via.u64) + " is out of range");
        out = static_cast<uint32_t>(value.via.u64);
        return true;
    }
    // Handled apart from the other kinds so that the message can show the negative number itself
    // rather than just "an integer".
    if (value.type == msgpack::type::NEGATIVE_INTEGER)
        return Fail("expected a non-negative integer, found " + std::to_string(value.via.i64));
    return Fail("expected a non-negative integer, found " + KindOf(value));
}

bool RecordReader::ReadFloat(const msgpack::object& value, float& out) {
    if (Failed()) return false;
    switch (value.type) {
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64: {
            // msgpack widens a FLOAT32 to double when unpacking, so via.f64 is the right member
            // for both kinds.
            const double d = value.via.f64;
            // Must be asked explicitly, since NaN compares false with everything and would slip
            // through the range check below.
            if (!std::isfinite(d)) return Fail("expected a finite number");
            if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
                return Fail("number " + std::to_string(d) + " is out of the single-precision range");
            out = static_cast<float>(d);
            return true;
        }
        // Whole numbers are accepted too. Every 64-bit integer lies within float's range, so no
        // check is needed, but large ones are rounded: 16777217 becomes 16777216.
        case msgpack::type::POSITIVE_INTEGER:
            out = static_cast<float>(value.via.u64);
            return true;
        case msgpack::type::NEGATIVE_INTEGER:
            out = static_cast<float>(value.via.i64);
            return true;
        default:
            return Fail("expected a number, found " + KindOf(value));
    }
}

bool RecordReader::ReadString(const msgpack::object& value, std::string& out) {
    if (!ExpectKind(value, msgpack::type::STR, "text")) return false;
    // Copied by length, because msgpack text has no terminating zero and may contain zero bytes.
    out.assign(value.via.str.ptr, value.via.str.size);
    return true;
}

bool RecordReader::ReadBin(const msgpack::object& value, std::string_view& out) {
    if (!ExpectKind(value, msgpack::type::BIN, "binary data")) return false;
    // Unlike ReadString this copies nothing: the view points into memory the msgpack object refers
    // to, and is valid only as long as that memory is.
    out = std::string_view(value.via.bin.ptr, value.via.bin.size);
    return true;
}
