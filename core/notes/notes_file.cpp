#include "core/notes/notes_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>

#include <json/json.h>

#include "core/files/safe_file.h"
#include "core/json/json_helpers.h"
#include "host/codepage.h"
#include "host/file_io.h"
#include "host/format.h"

namespace k2210 {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The whole file, with two zero bytes after it; false when any step fails.
bool read_whole_file(const std::wstring& path, std::vector<char>& buffer, std::size_t& length) {
    File f(host::open_stream(path.c_str(), "rb"));
    if (!f || std::ferror(f.get())) return false;
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
    const long size = std::ftell(f.get());
    if (size < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
    length = static_cast<std::size_t>(size);
    buffer.assign(length + 2, 0);
    if (length > 0 && std::fread(buffer.data(), 1, length, f.get()) != length) return false;
    return true;
}

// Reads one character and fails the stream when it is not `c`.
std::istream& expect(std::istream& in, char c) {
    char got = 0;
    if (in >> got && got != c) in.setstate(std::ios::failbit);
    return in;
}

bool read_time(std::istream& in, DateTime& t) {
    return static_cast<bool>(in >> t.hour && expect(in, ':') && in >> t.minute && expect(in, ':') && in >> t.second);
}

bool layout_dmy(const std::string& line, DateTime& t) {
    std::istringstream in(line);
    t = DateTime();
    in >> t.day && expect(in, '.') && in >> t.month && expect(in, '.') && in >> t.year && read_time(in, t);
    return in.good();
}

bool layout_ymd(const std::string& line, DateTime& t) {
    std::istringstream in(line);
    t = DateTime();
    in >> t.year && expect(in, '/') && in >> t.month && expect(in, '/') && in >> t.day && read_time(in, t);
    return in.good() && t.year > 1600;
}

bool layout_mdy(const std::string& line, DateTime& t) {
    std::istringstream in(line);
    t = DateTime();
    std::string word;
    in >> t.month && expect(in, '/') && in >> t.day && expect(in, '/') && in >> t.year && read_time(in, t) &&
        in >> word;
    if (!in.good() || t.year <= 1600) return false;
    if (word == "p.m.") {
        if (t.hour >= 1 && t.hour <= 11) t.hour += 12;
    } else if (t.hour == 12) {
        t.hour = 0;
    }
    return true;
}

void load_legacy(const std::vector<char>& buffer, std::size_t length, NoteList& notes) {
    // UTF-16LE after the BOM up to the first 0 character; an odd last byte
    // pairs with the zero after the file's bytes.
    std::u16string units;
    for (std::size_t k = 2; k + 1 < length + 2; k += 2) {
        const auto u = static_cast<char16_t>(static_cast<unsigned char>(buffer[k]) |
                                             (static_cast<unsigned char>(buffer[k + 1]) << 8));
        if (u == 0) break;
        units.push_back(u);
    }
    const std::string text = host::to_utf8(host::from_utf16(units));
    Note current;
    current.time = DateTime{2000, 1, 1, 0, 0, 0};
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        DateTime t;
        if (parse_legacy_time_line(line, t)) {
            if (!current.text.empty()) notes.push_back(current);
            current.time = t;
            current.text.clear();
        } else {
            if (!current.text.empty()) current.text += '\n';
            current.text += line;
        }
    }
    if (!current.text.empty()) notes.push_back(current);
}

// A value jsoncpp can turn into a string: anything but an array or an object.
bool as_string(const Json::Value& v, std::string& out) {
    if (v.isArray() || v.isObject()) return false;
    out = v.asString();
    return true;
}

}  // namespace

std::string NotesReader::GetErrorText() const {
    if (status == 1) return std::strerror(errno);
    if (status == 2) return errors;
    return "no error";
}

std::string NotesWriter::GetErrorText() const {
    if (status == 1) return std::strerror(errno);
    return "no error";
}

bool load_notes(NotesReader& reader, const std::wstring& path, NoteList& notes) {
    std::vector<char> buffer;
    std::size_t length = 0;
    if (!read_whole_file(path, buffer, length)) {
        reader.status = 1;
        return false;
    }
    if (length >= 2 && static_cast<unsigned char>(buffer[0]) == 0xFF &&
        static_cast<unsigned char>(buffer[1]) == 0xFE) {
        load_legacy(buffer, length, notes);
        reader.status = 0;
        return true;
    }
    Json::Value root;
    if (!parse_json_buffer(reader.errors, buffer.data(), buffer.data() + length, root)) {
        reader.status = 2;
        return false;
    }
    const Json::Value* list = json_find_cstr(root, "notes");
    if (!root.isObject() || (list != nullptr && !list->isArray() && !list->isNull())) {
        reader.errors = "* the notes are not a list\n";
        reader.status = 2;
        return false;
    }
    if (list != nullptr && list->isArray()) {
        for (const Json::Value& e : *list) {
            if (!e.isObject() && !e.isNull()) continue;
            std::string time;
            if (!as_string(e.isObject() ? e["time"] : Json::Value(), time)) continue;
            Note n;
            n.time = note_time_from_text(time);
            if (!as_string(e.isObject() ? e["text"] : Json::Value(), n.text)) n.text = "???";
            notes.push_back(std::move(n));
        }
    }
    reader.status = 0;
    return true;
}

bool save_notes(NotesWriter& writer, const std::wstring& path, const NoteList& notes) {
    Json::Value root(Json::objectValue);
    Json::Value& list = root["notes"];
    for (const Note& n : notes) {
        Json::Value e(Json::objectValue);
        e["time"] = note_time_text(n.time);
        e["text"] = n.text;
        list.append(e);
    }
    Json::StreamWriterBuilder builder;
    const std::string text = Json::writeString(builder, root) + "\n";
    // Replaced whole: a write cut short leaves the old notes, never a part.
    const bool ok = replace_file_content_safe(path, text.data(), text.size()) == NoError;
    writer.status = ok ? 0 : 1;
    return ok;
}

std::string note_time_text(const DateTime& t) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

DateTime note_time_from_text(const std::string& text) {
    DateTime t{2000, 1, 1, 0, 0, 0};
    std::int32_t* fields[] = {&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second};
    std::istringstream in(text);
    for (std::int32_t* f : fields) {
        std::int32_t v = 0;
        if (!(in >> v)) break;
        *f = v;
        in.ignore(std::numeric_limits<std::streamsize>::max(), '-');
    }
    return t;
}

bool parse_legacy_time_line(const std::string& line, DateTime& out) {
    out = DateTime();
    const std::string padded = line + " ";
    DateTime t;
    if (layout_dmy(padded, t) || layout_ymd(padded, t) || layout_mdy(padded, t)) {
        out = t;
        return true;
    }
    return false;
}

}  // namespace k2210
