//! The crate against the manifest it was staged from, and what holds on
//! every system. The Windows answers are tested under Wine by tests/windows.rs.

#[path = "../tests/support/json.rs"]
mod json;

use crate::exports::{ARCHITECTURES, EXPORTS};
use crate::*;
use json::Json;
use std::path::PathBuf;

/// osDetail -> os_detail.
fn snake(name: &str) -> String {
    let mut out = String::new();
    for c in name.chars() {
        if c.is_ascii_uppercase() {
            out.push('_');
            out.push(c.to_ascii_lowercase());
        } else {
            out.push(c);
        }
    }
    out
}

/// The manifest's folder (the source tree's root), when the test is run
/// from it; SYSFACTS_MANIFEST_DIR names it.
fn manifest(file: &str) -> Option<(PathBuf, Json)> {
    let dir = match std::env::var_os("SYSFACTS_MANIFEST_DIR") {
        Some(dir) => PathBuf::from(dir),
        None => {
            eprintln!("skipped: SYSFACTS_MANIFEST_DIR does not name the source tree holding {}", file);
            return None;
        }
    };
    let path = dir.join(file);
    let text = std::fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {}", path.display(), e));
    let value = json::parse(&text).unwrap_or_else(|e| panic!("{}: {}", path.display(), e));
    Some((path, value))
}

fn rows<'a>(value: &'a Json, key: &str, path: &std::path::Path) -> &'a [Json] {
    match value.get(key) {
        Some(Json::Array(rows)) => rows,
        _ => panic!("{}: no array \"{}\"", path.display(), key),
    }
}

mod manifest {
    use super::*;

    #[test]
    fn exports_in_display_order_with_kept() {
        let (path, value) = match manifest("src/exports/exports.json") {
            Some(found) => found,
            None => return,
        };
        let rows = rows(&value, "exports", &path);
        let wanted: Vec<(String, bool)> = rows
            .iter()
            .map(|row| {
                let name = row.get("name").and_then(Json::text).expect("an export without a name").to_string();
                let kept = matches!(row.get("kept"), Some(Json::Bool(true)));
                (name, kept)
            })
            .collect();
        let table: Vec<(String, bool)> = EXPORTS.iter().map(|e| (e.name.to_string(), e.kept)).collect();
        for (row, (want, have)) in wanted.iter().zip(table.iter()).enumerate() {
            assert_eq!(want, have, "src/exports.rs row {} against {}: (name, kept)", row, path.display());
        }
        assert_eq!(
            wanted.len(),
            table.len(),
            "src/exports.rs has {} exports, {} has {}",
            table.len(),
            path.display(),
            wanted.len()
        );
    }

    #[test]
    fn architectures_by_target_and_machine() {
        let (path, value) = match manifest("cmake/architectures.json") {
            Some(found) => found,
            None => return,
        };
        let rows = rows(&value, "architectures", &path);
        assert_eq!(
            rows.len(),
            ARCHITECTURES.len(),
            "src/exports.rs against {}: the number of architectures",
            path.display()
        );
        for (row, (json, arch)) in rows.iter().zip(ARCHITECTURES.iter()).enumerate() {
            let field = |key: &str| {
                json.get(key)
                    .and_then(Json::text)
                    .unwrap_or_else(|| panic!("{} row {}: no {}", path.display(), row, key))
                    .to_string()
            };
            assert_eq!(arch.name, field("name"), "src/exports.rs row {}: name", row);
            let machine = field("pe_machine");
            let machine = u16::from_str_radix(machine.trim_start_matches("0x"), 16).expect("pe_machine is hex");
            assert_eq!(arch.pe_machine, machine, "src/exports.rs row {} ({}): pe_machine", row, arch.name);
            // Rust's target_arch is the target triple's first part, x86 for i686.
            let target = field("rust_target");
            let first = target.split('-').next().unwrap();
            let target_arch = if first == "i686" { "x86" } else { first };
            assert_eq!(
                arch.target_arch, target_arch,
                "src/exports.rs row {} ({}): target_arch from {}",
                row, arch.name, target
            );
        }
    }
}

mod surface {
    use super::*;

    /// Every public function of lib.rs that answers a text, with its line
    /// and its rustdoc.
    fn functions(source: &str) -> Vec<(usize, String, String)> {
        let lines: Vec<&str> = source.lines().collect();
        let mut out = Vec::new();
        for (at, line) in lines.iter().enumerate() {
            if let Some(rest) = line.strip_prefix("pub fn ") {
                if let Some(name) = rest.strip_suffix("() -> Result<String, Error> {") {
                    let mut doc = Vec::new();
                    let mut above = at;
                    while above > 0 && lines[above - 1].starts_with("///") {
                        above -= 1;
                        doc.insert(0, lines[above].trim_start_matches('/').trim());
                    }
                    out.push((at + 1, name.to_string(), doc.join(" ")));
                }
            }
        }
        out
    }

    #[test]
    fn one_documented_function_and_field_per_export() {
        let path = PathBuf::from(env!("CARGO_MANIFEST_DIR")).join("src/lib.rs");
        let source = std::fs::read_to_string(&path).expect("src/lib.rs");
        let found = functions(&source);
        let wanted: Vec<String> = EXPORTS.iter().map(|e| snake(e.name)).collect();
        for (line, name, _) in &found {
            assert!(
                wanted.contains(name),
                "src/lib.rs:{}: {}() answers no export (the exports are {:?})",
                line,
                name,
                wanted
            );
        }
        for (export, name) in EXPORTS.iter().zip(&wanted) {
            let (line, _, doc) = found
                .iter()
                .find(|(_, n, _)| n == name)
                .unwrap_or_else(|| panic!("src/lib.rs: no pub fn {}() for the export {}", name, export.name));
            let says = if export.kept { "kept for the process" } else { "read on every call" };
            let other = if export.kept { "read on every call" } else { "kept for the process" };
            assert!(
                doc.contains(says) && !doc.contains(other),
                "src/lib.rs:{}: the rustdoc of {}() does not say \"{}\" ({} has kept {})",
                line,
                name,
                says,
                export.name,
                export.kept
            );
        }
        // Facts: one field per export, in the order of the manifest.
        let start = source.find("pub struct Facts {").expect("src/lib.rs: no pub struct Facts");
        let body = &source[start..start + source[start..].find("\n}").unwrap()];
        let fields: Vec<String> = body
            .lines()
            .filter_map(|l| l.trim().strip_prefix("pub ").and_then(|l| l.strip_suffix(": String,")).map(str::to_string))
            .collect();
        assert_eq!(fields, wanted, "src/lib.rs: the fields of Facts against the exports");
        // all() fills each field from its function.
        for name in &wanted {
            assert!(
                source.contains(&format!("        {}: {}()?,\n", name, name)),
                "src/lib.rs: all() does not fill {} from {}()",
                name,
                name
            );
        }
    }
}

#[test]
fn windows_inserts_are_filled_with_the_file_name() {
    let file = r"C:\app\sysfacts.dll";
    let cases = [
        ("%1 is not a valid Win32 application.", r"C:\app\sysfacts.dll is not a valid Win32 application."),
        ("This version of %1 is not compatible.", r"This version of C:\app\sysfacts.dll is not compatible."),
        ("%1 and %2", r"C:\app\sysfacts.dll and C:\app\sysfacts.dll"),
        ("%12 here", r"C:\app\sysfacts.dll here"),
        ("100% sure, %0 left", "100% sure, %0 left"),
        ("The specified module could not be found.", "The specified module could not be found."),
    ];
    for (row, (message, want)) in cases.iter().enumerate() {
        assert_eq!(fill_inserts(message, file), *want, "row {}: {:?}", row, message);
    }
}

#[test]
fn raw_of_an_unknown_name_lists_the_exports() {
    for (row, name) in ["osdetail", "", "OsDetail", "getScreenPixel "].iter().enumerate() {
        let error = raw(name).expect_err(name);
        assert_eq!(error.kind(), ErrorKind::UnknownName, "row {}: raw({:?})", row, name);
        let message = error.to_string();
        for export in EXPORTS.iter() {
            assert!(
                message.contains(export.name),
                "row {}: raw({:?})'s error {:?} lacks {}",
                row,
                name,
                message,
                export.name
            );
        }
    }
}

#[cfg(not(windows))]
#[test]
fn off_windows_every_function_says_unsupported() {
    // Every function goes through the one answer of other systems; all()
    // calls each, raw() each by its export name.
    let mut results: Vec<(String, Result<String, Error>)> = vec![("all".to_string(), all().map(|_| String::new()))];
    results.extend(EXPORTS.iter().map(|e| (format!("raw({})", e.name), raw(e.name))));
    for (name, result) in results {
        let error = result.expect_err(&name);
        assert_eq!(error.kind(), ErrorKind::Unsupported, "{}", name);
        assert!(error.to_string().contains("only on Windows"), "{}: {}", name, error);
    }
}
