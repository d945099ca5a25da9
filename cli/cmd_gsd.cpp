// cartavo-cli gsd FILE|FOLDER... [--json]: decodes GSD files and prints what the configurator
// reads from them, as a readable summary or as JSON whose keys are the data model's field names.
// One file gives one summary or one JSON object; several files or a folder give one summary per
// file or a JSON array whose entries name their file.
#include <algorithm>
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

namespace cartavo::cli {
namespace {

namespace fs = std::filesystem;
using gsd::GsdFileList;
using gsd::TExt_User_Prm_Data_Ref;
using gsd::TGSD_File;
using nlohmann::ordered_json;

// An empty JSON array or object with room for n entries, so that filling it allocates once.
ordered_json array_for(std::size_t n) {
    ordered_json out = ordered_json::array();
    out.get_ref<ordered_json::array_t&>().reserve(n);
    return out;
}

ordered_json object_for(std::size_t n) {
    ordered_json out = ordered_json::object();
    out.get_ref<ordered_json::object_t&>().reserve(n);
    return out;
}

template <typename Array> ordered_json first_bytes(const Array& a, std::int32_t count) {
    ordered_json out = array_for(static_cast<std::size_t>(
        std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(a.size()))));
    for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < a.size(); ++i)
        out.push_back(a[static_cast<std::size_t>(i)]);
    return out;
}

ordered_json references(const std::vector<TExt_User_Prm_Data_Ref>& refs) {
    ordered_json out = array_for(refs.size());
    for (const auto& r : refs) {
        ordered_json jr = object_for(2);
        jr["Byte_Start"] = r.Byte_Start;
        jr["Ref_Prm_Data"] = r.Ref_Prm_Data;
        out.push_back(std::move(jr));
    }
    return out;
}

// The file's fields added to the object j (which may name the file first).
void add_json(ordered_json& j, const TGSD_File& g) {
    j.get_ref<ordered_json::object_t&>().reserve(j.size() + 32);
    j["Vendor_Name"] = g.Vendor_Name;
    j["Model_Name"] = g.Model_Name;
    j["Ident_Number"] = g.Ident_Number;
    j["Min_Slave_Intervall"] = g.Min_Slave_Intervall;
    j["Max_Module"] = g.Max_Module;
    j["Max_Input_Len"] = g.Max_Input_Len;
    j["Max_Output_Len"] = g.Max_Output_Len;
    j["Max_Data_Len"] = g.Max_Data_Len;
    j["Max_User_Prm_Data_Len"] = g.Max_User_Prm_Data_Len;
    j["supp__9600"] = g.supp__9600;
    j["supp_19200"] = g.supp_19200;
    j["supp_31K25"] = g.supp_31K25;
    j["supp_45K45"] = g.supp_45K45;
    j["supp_93K75"] = g.supp_93K75;
    j["supp_187K5"] = g.supp_187K5;
    j["supp__500K"] = g.supp__500K;
    j["supp___1M5"] = g.supp___1M5;
    j["supp____3M"] = g.supp____3M;
    j["supp____6M"] = g.supp____6M;
    j["supp___12M"] = g.supp___12M;
    j["Freeze_Mode_supp"] = g.Freeze_Mode_supp;
    j["Sync_Mode_supp"] = g.Sync_Mode_supp;
    j["Auto_Baud_supp"] = g.Auto_Baud_supp;
    j["Set_Slave_Add_supp"] = g.Set_Slave_Add_supp;
    j["Fail_Safe"] = g.Fail_Safe;
    j["Len_Ext_Prm_Data_Const"] = g.Len_Ext_Prm_Data_Const;
    j["Arr_Ext_Prm_Data_Const"] = first_bytes(g.Arr_Ext_Prm_Data_Const, g.Len_Ext_Prm_Data_Const);
    j["List_TExt_User_Prm_Data_Ref"] = references(g.List_TExt_User_Prm_Data_Ref);

    ordered_json modules = array_for(g.Modules_List.size());
    for (const auto& m : g.Modules_List) {
        ordered_json jm = object_for(8);
        jm["Mod_Name"] = m.Mod_Name;
        jm["Module_Reference"] = m.Module_Reference;
        jm["Config"] = first_bytes(m.Config, m.Len_Config);
        jm["Byte_In"] = m.Byte_In();
        jm["Byte_Out"] = m.Byte_Out();
        jm["Ext_Module_Prm_Data_Len"] = m.Ext_Module_Prm_Data_Len;
        jm["Ext_User_Prm_Data_Const"] =
            first_bytes(m.Ext_User_Prm_Data_Const, m.Ext_Module_Prm_Data_Len);
        jm["List_TExt_User_Prm_Data_Ref"] = references(m.List_TExt_User_Prm_Data_Ref);
        modules.push_back(std::move(jm));
    }
    j["Modules_List"] = std::move(modules);

    ordered_json texts = array_for(g.PrmList_List.size());
    for (const auto& t : g.PrmList_List) {
        ordered_json values = array_for(t.ListPrmTextValue.size());
        for (const auto& v : t.ListPrmTextValue) {
            ordered_json jv = object_for(2);
            jv["Prm_Data_Value"] = v.Prm_Data_Value;
            jv["Prm_Data_Text"] = v.Prm_Data_Text;
            values.push_back(std::move(jv));
        }
        ordered_json jt = object_for(2);
        jt["Reference_Number"] = t.Reference_Number;
        jt["ListPrmTextValue"] = std::move(values);
        texts.push_back(std::move(jt));
    }
    j["PrmList_List"] = std::move(texts);

    ordered_json defs = array_for(g.ExtUserPrmData_List.size());
    for (const auto& d : g.ExtUserPrmData_List) {
        ordered_json jd = object_for(12);
        jd["Reference_Number"] = d.Reference_Number;
        jd["Ext_User_Prm_Data_Name"] = d.Ext_User_Prm_Data_Name;
        jd["Data_Type_Value"] = d.Data_Type_Value;
        jd["Default_Value"] = d.Default_Value;
        jd["Min_Value"] = d.Min_Value;
        jd["Max_Value"] = d.Max_Value;
        jd["Allowed_Values"] = first_bytes(d.Allowed_Values, d.Len_Allowed_Values);
        jd["Prm_Text_Ref"] = d.Prm_Text_Ref;
        jd["Changeable"] = d.Changeable;
        jd["Visible"] = d.Visible;
        jd["StartBit"] = d.StartBit;
        jd["StopBit"] = d.StopBit;
        defs.push_back(std::move(jd));
    }
    j["ExtUserPrmData_List"] = std::move(defs);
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
        ordered_json j = ordered_json::object();
        add_json(j, g);
        std::cout << json_text(j) << "\n";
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
    if (args.json)
        std::cout << "[";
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
        if (args.json) {
            ordered_json j = ordered_json::object();
            j["file"] = e.file;
            if (e.problem)
                j["error"] = finding_json(*e.problem);
            else
                add_json(j, g);
            // Each entry as the array's dump indents it, written as soon as it is decoded: the
            // dump of a one-entry array without its "[" and "]" lines.
            ordered_json one = ordered_json::array();
            one.push_back(std::move(j));
            const std::string text = json_text(one);
            std::cout << (first ? "\n" : ",\n")
                      << std::string_view(text).substr(2, text.size() - 4);
            first = false;
        } else if (!e.problem) {
            std::cout << (first ? "" : "\n");
            print_summary(std::cout, g);
            first = false;
        }
        std::cout.flush();
    }
    if (args.json)
        std::cout << (entries.empty() ? "]\n" : "\n]\n");
    if (failed > 0)
        std::cerr << "cartavo-cli gsd: " << failed << " of " << entries.size()
                  << " files or folders could not be read\n";
    return failed > 0 ? kExitFailed : kExitOk;
}

} // namespace cartavo::cli
