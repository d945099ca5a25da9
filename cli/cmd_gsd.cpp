// cartavo-cli gsd FILE|FOLDER... [--json]: decodes GSD files and prints what the configurator
// reads from them, as a readable summary or as JSON whose keys are the data model's field names.
// One file gives one summary or one JSON object; several files or a folder give one summary per
// file or a JSON array whose entries name their file.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <concepts>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/json_output.h"
#include "core/base/files.h"
#include "core/gsd/gsd_file.h"
#include "core/gsd/gsd_walker.h"
#include "core/os/heap.h"

namespace cartavo::cli {
namespace {

namespace fs = std::filesystem;
using gsd::GsdFileList;
using gsd::TExt_User_Prm_Data_Ref;
using gsd::TGSD_File;
using nlohmann::ordered_json;

// JSON written as it is made, laid out exactly as json_text lays out the same tree: two blanks
// per level, "key": value, [] and {} when empty. A text of printable ASCII without '"' and '\'
// needs no escaping and is copied; every other text goes through json_text, so its escapes and
// the replacement of bytes that are not UTF-8 stay those of every other JSON the program prints.
// The text goes to the stream in large blocks of whole lines.
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out) : out_(out), buffer_(kBlock + kBlock / 4, ' ') {
        at_ = buffer_.data();
        end_ = at_ + buffer_.size();
    }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }

    // Starts a member of the object; its value follows. The names are this file's own words
    // (printable ASCII, no quote, no backslash), written as they stand.
    template <std::size_t N> void key(const char (&name)[N]) {
        next();
        room(N + 3);
        *at_++ = '"';
        std::memcpy(at_, name, N - 1);
        at_ += N - 1;
        std::memcpy(at_, "\": ", 3);
        at_ += 3;
    }
    // Starts an entry of the array; its value follows.
    void item() { next(); }

    void value(std::string_view s) { string(s); }
    void value(bool b) { put(b ? std::string_view("true") : std::string_view("false")); }
    template <std::integral T>
    requires(!std::same_as<T, bool>) void value(T n) {
        room(24);
        at_ = std::to_chars(at_, end_, n).ptr;
    }
    // Any value of the library's own tree (a finding), laid out the same way.
    void json_value(const ordered_json& j) {
        if (j.is_object()) {
            begin_object();
            for (const auto& [name, v] : j.items()) {
                next();
                string(name);
                put(": ");
                json_value(v);
            }
            end_object();
        } else if (j.is_array()) {
            begin_array();
            for (const auto& v : j) {
                item();
                json_value(v);
            }
            end_array();
        } else if (j.is_string()) {
            string(j.get_ref<const std::string&>());
        } else {
            put(json_text(j));
        }
    }

    // A line break after the outermost value.
    void end_line() { put("\n"); }

    // Writes what is made; the stream is flushed by whoever owns it.
    void finish() {
        out_.write(buffer_.data(), at_ - buffer_.data());
        at_ = buffer_.data();
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    static constexpr std::string_view kBlanks = "                                ";

    // At least n bytes free from at_ on.
    void room(std::size_t n) {
        if (static_cast<std::size_t>(end_ - at_) < n)
            grow(n);
    }
    void grow(std::size_t n) {
        const std::size_t used = static_cast<std::size_t>(at_ - buffer_.data());
        buffer_.resize(std::max(2 * buffer_.size(), used + n), ' ');
        at_ = buffer_.data() + used;
        end_ = buffer_.data() + buffer_.size();
    }
    void put(std::string_view s) {
        room(s.size());
        std::memcpy(at_, s.data(), s.size());
        at_ += s.size();
    }
    void open(char bracket) {
        room(1);
        *at_++ = bracket;
        empty_.push_back(1);
    }
    void close(char bracket) {
        const bool empty = empty_.back() != 0;
        empty_.pop_back();
        if (!empty) {
            room(1);
            *at_++ = '\n';
            indent();
        }
        room(1);
        *at_++ = bracket;
    }
    // Ends the line of the entry before (or of the bracket) and indents the next one; a block
    // that is full goes out here, ending with a whole line.
    void next() {
        room(2);
        if (empty_.back() == 0)
            *at_++ = ',';
        empty_.back() = 0;
        *at_++ = '\n';
        if (static_cast<std::size_t>(at_ - buffer_.data()) >= kBlock)
            finish();
        indent();
    }
    void indent() {
        const std::size_t blanks = 2 * empty_.size();
        room(std::max(blanks, kBlanks.size()));
        if (blanks <= kBlanks.size())
            std::memcpy(at_, kBlanks.data(), kBlanks.size()); // a fixed size copies fastest
        else
            std::memset(at_, ' ', blanks);
        at_ += blanks;
    }
    void string(std::string_view s) {
        const bool plain = std::all_of(s.begin(), s.end(), [](char c) {
            return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
        });
        if (plain) {
            room(s.size() + 2);
            *at_++ = '"';
            std::memcpy(at_, s.data(), s.size());
            at_ += s.size();
            *at_++ = '"';
        } else {
            put(json_text(ordered_json(std::string(s))));
        }
    }

    std::ostream& out_;
    std::string buffer_; // what is made, from buffer_.data() to at_
    char* at_ = nullptr;
    char* end_ = nullptr;
    std::vector<unsigned char> empty_; // per open bracket: 1 while nothing is in it
};

template <typename Array> void write_first(JsonWriter& w, const Array& a, std::int32_t count) {
    w.begin_array();
    for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < a.size(); ++i) {
        w.item();
        w.value(a[static_cast<std::size_t>(i)]);
    }
    w.end_array();
}

void write_references(JsonWriter& w, const std::vector<TExt_User_Prm_Data_Ref>& refs) {
    w.begin_array();
    for (const auto& r : refs) {
        w.item();
        w.begin_object();
        w.key("Byte_Start");
        w.value(r.Byte_Start);
        w.key("Ref_Prm_Data");
        w.value(r.Ref_Prm_Data);
        w.end_object();
    }
    w.end_array();
}

// The file's fields as members of the object being written (which may name the file first).
void write_gsd(JsonWriter& w, const TGSD_File& g) {
    const auto member = [&w](const auto& name, const auto& v) {
        w.key(name);
        w.value(v);
    };
    member("Vendor_Name", g.Vendor_Name);
    member("Model_Name", g.Model_Name);
    member("Ident_Number", g.Ident_Number);
    member("Min_Slave_Intervall", g.Min_Slave_Intervall);
    member("Max_Module", g.Max_Module);
    member("Max_Input_Len", g.Max_Input_Len);
    member("Max_Output_Len", g.Max_Output_Len);
    member("Max_Data_Len", g.Max_Data_Len);
    member("Max_User_Prm_Data_Len", g.Max_User_Prm_Data_Len);
    member("supp__9600", g.supp__9600);
    member("supp_19200", g.supp_19200);
    member("supp_31K25", g.supp_31K25);
    member("supp_45K45", g.supp_45K45);
    member("supp_93K75", g.supp_93K75);
    member("supp_187K5", g.supp_187K5);
    member("supp__500K", g.supp__500K);
    member("supp___1M5", g.supp___1M5);
    member("supp____3M", g.supp____3M);
    member("supp____6M", g.supp____6M);
    member("supp___12M", g.supp___12M);
    member("Freeze_Mode_supp", g.Freeze_Mode_supp);
    member("Sync_Mode_supp", g.Sync_Mode_supp);
    member("Auto_Baud_supp", g.Auto_Baud_supp);
    member("Set_Slave_Add_supp", g.Set_Slave_Add_supp);
    member("Fail_Safe", g.Fail_Safe);
    member("Len_Ext_Prm_Data_Const", g.Len_Ext_Prm_Data_Const);
    w.key("Arr_Ext_Prm_Data_Const");
    write_first(w, g.Arr_Ext_Prm_Data_Const, g.Len_Ext_Prm_Data_Const);
    w.key("List_TExt_User_Prm_Data_Ref");
    write_references(w, g.List_TExt_User_Prm_Data_Ref);

    w.key("Modules_List");
    w.begin_array();
    for (const auto& m : g.Modules_List) {
        w.item();
        w.begin_object();
        member("Mod_Name", m.Mod_Name);
        member("Module_Reference", m.Module_Reference);
        w.key("Config");
        write_first(w, m.Config, m.Len_Config);
        member("Byte_In", m.Byte_In());
        member("Byte_Out", m.Byte_Out());
        member("Ext_Module_Prm_Data_Len", m.Ext_Module_Prm_Data_Len);
        w.key("Ext_User_Prm_Data_Const");
        write_first(w, m.Ext_User_Prm_Data_Const, m.Ext_Module_Prm_Data_Len);
        w.key("List_TExt_User_Prm_Data_Ref");
        write_references(w, m.List_TExt_User_Prm_Data_Ref);
        w.end_object();
    }
    w.end_array();

    w.key("PrmList_List");
    w.begin_array();
    for (const auto& t : g.PrmList_List) {
        w.item();
        w.begin_object();
        member("Reference_Number", t.Reference_Number);
        w.key("ListPrmTextValue");
        w.begin_array();
        for (const auto& v : t.ListPrmTextValue) {
            w.item();
            w.begin_object();
            member("Prm_Data_Value", v.Prm_Data_Value);
            member("Prm_Data_Text", v.Prm_Data_Text);
            w.end_object();
        }
        w.end_array();
        w.end_object();
    }
    w.end_array();

    w.key("ExtUserPrmData_List");
    w.begin_array();
    for (const auto& d : g.ExtUserPrmData_List) {
        w.item();
        w.begin_object();
        member("Reference_Number", d.Reference_Number);
        member("Ext_User_Prm_Data_Name", d.Ext_User_Prm_Data_Name);
        member("Data_Type_Value", d.Data_Type_Value);
        member("Default_Value", d.Default_Value);
        member("Min_Value", d.Min_Value);
        member("Max_Value", d.Max_Value);
        w.key("Allowed_Values");
        write_first(w, d.Allowed_Values, d.Len_Allowed_Values);
        member("Prm_Text_Ref", d.Prm_Text_Ref);
        member("Changeable", d.Changeable);
        member("Visible", d.Visible);
        member("StartBit", d.StartBit);
        member("StopBit", d.StopBit);
        w.end_object();
    }
    w.end_array();
}

std::string hex_list(const std::uint8_t* bytes, std::int32_t count) {
    std::string out;
    for (std::int32_t i = 0; i < count; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%s%02X", i ? " " : "", bytes[i]);
        out += buf;
    }
    return out;
}

std::string limit(std::int32_t v) {
    return v < 0 ? std::string("no limit") : std::to_string(v);
}

void print_parameters(std::ostream& out, const TGSD_File& g,
                      const std::vector<TExt_User_Prm_Data_Ref>& refs,
                      const gsd::PrmArray& defaults, const char* indent) {
    for (const auto& r : refs) {
        out << indent << "byte " << r.Byte_Start << ": ";
        const auto* d = g.Get_ExtUserPrmData(r.Ref_Prm_Data);
        if (d == nullptr) {
            out << "(no definition " << r.Ref_Prm_Data << ")\n";
            continue;
        }
        std::int64_t value = gsd::Read_Field(defaults, r.Byte_Start, *d);
        out << gsd::Data_Type_Name(*d) << " \"" << d->Ext_User_Prm_Data_Name << "\" default "
            << d->Default_Value;
        if (d->Len_Allowed_Values > 0) {
            out << ", values";
            for (int i = 0; i < d->Len_Allowed_Values; ++i)
                out << (i ? "," : " ") << d->Allowed_Values[static_cast<std::size_t>(i)];
        } else {
            out << ", range " << d->Min_Value << ".." << d->Max_Value;
        }
        if (!gsd::Has_Field(*d))
            out << " (no usable field)";
        out << "\n";
        if (d->Prm_Text_Ref != 0) {
            for (const auto& t : g.PrmList_List) {
                if (t.Reference_Number != d->Prm_Text_Ref)
                    continue;
                for (const auto& v : t.ListPrmTextValue)
                    out << indent << "    " << v.Prm_Data_Value << " = \"" << v.Prm_Data_Text
                        << "\"" << (v.Prm_Data_Value == value ? "  <- default" : "") << "\n";
            }
        }
    }
}

void print_summary(std::ostream& out, const TGSD_File& g) {
    char ident[16];
    std::snprintf(ident, sizeof ident, "0x%04X", g.Ident_Number);
    out << "GSD file:        " << g.NameFile_GSD << "\n"
        << "Vendor_Name:     " << g.Vendor_Name << "\n"
        << "Model_Name:      " << g.Model_Name << "\n"
        << "Ident_Number:    " << ident << "\n"
        << "Min_Slave_Intervall: " << g.Min_Slave_Intervall << "\n\n"
        << "Limits: modules " << int(g.Max_Module) << ", input " << limit(g.Max_Input_Len)
        << ", output " << limit(g.Max_Output_Len) << ", data " << limit(g.Max_Data_Len)
        << ", user parameter bytes " << int(g.Max_User_Prm_Data_Len) << "\n";

    struct Flag {
        const char* name;
        bool value;
    };
    const Flag bauds[] = {
        {"9.6k", g.supp__9600},   {"19.2k", g.supp_19200},  {"31.25k", g.supp_31K25},
        {"45.45k", g.supp_45K45}, {"93.75k", g.supp_93K75}, {"187.5k", g.supp_187K5},
        {"500k", g.supp__500K},   {"1.5M", g.supp___1M5},   {"3M", g.supp____3M},
        {"6M", g.supp____6M},     {"12M", g.supp___12M}};
    out << "Baud rates:";
    for (const auto& b : bauds)
        if (b.value)
            out << " " << b.name;
    out << "\nCapabilities: Freeze " << (g.Freeze_Mode_supp ? "yes" : "no") << ", Sync "
        << (g.Sync_Mode_supp ? "yes" : "no") << ", Auto baud " << (g.Auto_Baud_supp ? "yes" : "no")
        << ", Set slave address " << (g.Set_Slave_Add_supp ? "yes" : "no") << ", Fail safe "
        << (g.Fail_Safe ? "yes" : "no") << "\n\n";

    out << "Modules (" << g.Modules_List.size() << "):\n";
    for (const auto& m : g.Modules_List) {
        out << "  " << m.Module_Reference << ". \"" << m.Mod_Name << "\"  in " << m.Byte_In()
            << ", out " << m.Byte_Out() << ", config [" << hex_list(m.Config.data(), m.Len_Config)
            << "]";
        if (m.Ext_Module_Prm_Data_Len > 0)
            out << ", parameters " << m.Ext_Module_Prm_Data_Len << " ["
                << hex_list(m.Ext_User_Prm_Data_Const.data(), m.Ext_Module_Prm_Data_Len) << "]";
        out << "\n";
        print_parameters(out, g, m.List_TExt_User_Prm_Data_Ref, m.Ext_User_Prm_Data_Const,
                         "      ");
    }

    out << "\nDevice parameters (" << g.Len_Ext_Prm_Data_Const << " bytes): ["
        << hex_list(g.Arr_Ext_Prm_Data_Const.data(), g.Len_Ext_Prm_Data_Const) << "]\n";
    print_parameters(out, g, g.List_TExt_User_Prm_Data_Ref, g.Arr_Ext_Prm_Data_Const, "  ");
}

constexpr const char* kUnreadableFile = "gsd.unreadable";

// One file, as it always was: the summary or a single JSON object; a failure on stderr and,
// with --json, as {"error": ...} on stdout.
int decode_one(const std::string& file, bool json) {
    TGSD_File g;
    g.NameFile_GSD = file;
    if (const Status decoded = g.Decode_File(); !decoded) {
        const std::string error = "GSD file " + finding_text(decoded.error());
        std::cerr << "cartavo-cli gsd: " << error << "\n";
        if (json)
            print_json_error(Finding::error(file, kUnreadableFile, error));
        return kExitFailed;
    }
    if (json) {
        JsonWriter w(std::cout);
        w.begin_object();
        write_gsd(w, g);
        w.end_object();
        w.end_line();
        w.finish();
    } else
        print_summary(std::cout, g);
    return kExitOk;
}

// One entry of a run over several files: the file, or what kept it (or its folder) from being
// read.
struct Entry {
    std::string file;
    std::optional<Finding> problem;
};

} // namespace

int cmd_gsd(const GsdOptions& args) {
    std::error_code ec;
    if (args.paths.size() == 1 && !fs::is_directory(args.paths[0], ec))
        return decode_one(args.paths[0], args.json);
    // Each file reuses the memory of the one before.
    os::keep_freed_memory();

    // Several files, or folders: what each argument names, in the order given; a folder's GSD
    // files sorted, then the folders below it that could not be read.
    std::vector<Entry> entries;
    for (const auto& p : args.paths) {
        if (!fs::is_directory(p, ec)) {
            entries.push_back({p, std::nullopt});
            continue;
        }
        GsdFileList found = gsd::find_gsd_files(p);
        if (found.files.empty() && found.findings.empty())
            std::cerr << "cartavo-cli gsd: note: no GSD file (*.gs?) in " << p << "\n";
        for (const auto& f : found.files)
            entries.push_back({path_utf8(f), std::nullopt});
        for (auto& f : found.findings)
            entries.push_back({f.file, std::move(f)});
    }

    std::size_t failed = 0;
    bool first = true;
    std::optional<JsonWriter> w;
    if (args.json) {
        w.emplace(std::cout);
        w->begin_array();
    }
    for (auto& e : entries) {
        TGSD_File g;
        if (!e.problem) {
            g.NameFile_GSD = e.file;
            if (const Status decoded = g.Decode_File(); !decoded)
                e.problem = Finding::error(e.file, kUnreadableFile,
                                           "GSD file " + finding_text(decoded.error()));
        }
        if (e.problem) {
            ++failed;
            // The reader's messages name the file; the walk's name the folder apart.
            std::cerr << "cartavo-cli gsd: "
                      << (e.problem->code == kUnreadableFile ? "" : e.problem->file + ": ")
                      << e.problem->message << "\n";
        }
        if (w) {
            w->item();
            w->begin_object();
            w->key("file");
            w->value(e.file);
            if (e.problem) {
                w->key("error");
                w->json_value(finding_json(*e.problem));
            } else {
                write_gsd(*w, g);
            }
            w->end_object();
        } else if (!e.problem) {
            std::cout << (first ? "" : "\n");
            print_summary(std::cout, g);
            first = false;
        }
    }
    if (w) {
        w->end_array();
        w->end_line();
        w->finish();
    }
    std::cout.flush();
    if (failed > 0)
        std::cerr << "cartavo-cli gsd: " << failed << " of " << entries.size()
                  << " files or folders could not be read\n";
    return failed > 0 ? kExitFailed : kExitOk;
}

} // namespace cartavo::cli
