//! The crate on Windows (run under Wine by bindings/rust/test), one group
//! per folder the test program is run from:
//!   real     the release's sysfacts.dll beside it: every answer equals the
//!            probe's --json (SYSFACTS_PROBE_JSON)
//!   race     the same, 8 threads making the first calls at once
//!   missing  no sysfacts.dll; then SYSFACTS_REAL_DLL is copied in
//!   wrong    the sysfacts.dll of the other bitness
//!   fake     tests/fake_sysfacts.c's DLL
//! SYSFACTS_SCENARIO names the group; the others return at once.
#![cfg(windows)]

#[path = "support/exports.rs"]
mod exports;
#[path = "support/json.rs"]
mod json;

use exports::FUNCTIONS;
use std::collections::BTreeMap;
use sysfacts::{ErrorKind, Facts};

fn scenario(group: &str) -> bool {
    match std::env::var("SYSFACTS_SCENARIO") {
        Ok(name) => name == group,
        Err(_) => {
            eprintln!("skipped: SYSFACTS_SCENARIO is not set (bindings/rust/test sets it)");
            false
        }
    }
}

fn bits() -> usize {
    std::mem::size_of::<usize>() * 8
}

/// The probe's answers, by export name.
fn probe() -> BTreeMap<String, String> {
    let path = std::env::var("SYSFACTS_PROBE_JSON").expect("SYSFACTS_PROBE_JSON names the probe's --json output");
    let text = std::fs::read_to_string(&path).unwrap_or_else(|e| panic!("{}: {}", path, e));
    let value = json::parse(&text).unwrap_or_else(|e| panic!("{}: {}", path, e));
    let answers: BTreeMap<String, String> = value
        .texts()
        .into_iter()
        .map(|(name, answer)| (name.clone(), answer.unwrap_or_else(|| panic!("{}: {} is null", path, name))))
        .collect();
    let mut names: Vec<&str> = FUNCTIONS.iter().map(|(name, _)| *name).collect();
    names.sort_unstable();
    assert_eq!(answers.keys().map(String::as_str).collect::<Vec<_>>(), names, "{}: the probe's exports", path);
    answers
}

fn facts(answers: &BTreeMap<String, String>) -> Facts {
    exports::facts(|name| answers[name].clone())
}

/// Every function, raw() and all() against the probe; the mismatches.
fn mismatches(answers: &BTreeMap<String, String>) -> Vec<String> {
    let mut out = Vec::new();
    for (name, function) in FUNCTIONS.iter() {
        match function() {
            Ok(text) if text == answers[*name] => {}
            other => out.push(format!("{}: {:?}, the probe's {:?}", name, other, answers[*name])),
        }
        let quoted = format!("\"{}\"", answers[*name]);
        match sysfacts::raw(name) {
            Ok(text) if text == quoted => {}
            other => out.push(format!("raw({}): {:?}, the probe's {:?}", name, other, quoted)),
        }
    }
    match sysfacts::all() {
        Ok(all) if all == facts(answers) => {}
        other => out.push(format!("all(): {:?}, the probe's {:?}", other, facts(answers))),
    }
    out
}

mod real {
    use super::*;

    #[test]
    fn every_answer_equals_the_probe() {
        if !scenario("real") {
            return;
        }
        let answers = probe();
        let problems = mismatches(&answers);
        assert!(problems.is_empty(), "{}-bit, against the probe:\n{}", bits(), problems.join("\n"));
        // A second round answers the same (kept or read again).
        let problems = mismatches(&answers);
        assert!(problems.is_empty(), "{}-bit, second round:\n{}", bits(), problems.join("\n"));
    }
}

mod race {
    use super::*;
    use std::sync::Barrier;

    #[test]
    fn eight_threads_making_the_first_calls_at_once() {
        if !scenario("race") {
            return;
        }
        let answers = probe();
        let barrier = Barrier::new(8);
        let results: Vec<Vec<String>> = std::thread::scope(|scope| {
            let threads: Vec<_> = (0..8)
                .map(|_| {
                    scope.spawn(|| {
                        barrier.wait();
                        mismatches(&answers)
                    })
                })
                .collect();
            threads.into_iter().map(|t| t.join().expect("a thread panicked")).collect()
        });
        for (thread, problems) in results.iter().enumerate() {
            assert!(problems.is_empty(), "{}-bit, thread {} of 8:\n{}", bits(), thread, problems.join("\n"));
        }
    }
}

/// The message of an error about the DLL: it names sysfacts.dll, this
/// program's bitness and the archive it needs, with Windows' inserts filled.
fn check_message(what: &str, message: &str) {
    let version = env!("CARGO_PKG_VERSION");
    let archive = if bits() == 32 { "win32" } else { "win64" };
    for part in [
        "sysfacts.dll".to_string(),
        format!("This {}-bit program", bits()),
        format!("sysfacts-{}-{}.zip", version, archive),
        "Windows said: ".to_string(),
    ] {
        assert!(message.contains(&part), "{} ({}-bit): {:?} lacks {:?}", what, bits(), message, part);
    }
    assert!(!message.contains("%1"), "{} ({}-bit): {:?} has an unfilled insert", what, bits(), message);
}

fn folder_dll() -> std::path::PathBuf {
    std::env::current_exe().unwrap().parent().unwrap().join("sysfacts.dll")
}

mod missing {
    use super::*;

    #[test]
    fn every_call_names_the_file_then_a_copied_dll_answers() {
        if !scenario("missing") {
            return;
        }
        let path = folder_dll();
        assert!(!path.exists(), "{} exists", path.display());
        for (name, function) in FUNCTIONS.iter() {
            let error = function().expect_err(name);
            assert_eq!(error.kind(), ErrorKind::NotFound, "{}: {}", name, error);
            check_message(name, &error.to_string());
            assert!(
                error.to_string().contains(&path.display().to_string()),
                "{}: {} lacks the path {}",
                name,
                error,
                path.display()
            );
            let error = sysfacts::raw(name).expect_err(name);
            assert_eq!(error.kind(), ErrorKind::NotFound, "raw({}): {}", name, error);
        }
        assert_eq!(sysfacts::all().expect_err("all").kind(), ErrorKind::NotFound);
        // A failed load keeps nothing: once the DLL is there, calls answer.
        let real = std::env::var("SYSFACTS_REAL_DLL").expect("SYSFACTS_REAL_DLL names the real sysfacts.dll");
        std::fs::copy(&real, &path).unwrap_or_else(|e| panic!("copying {}: {}", real, e));
        let detail = sysfacts::os_detail();
        assert!(
            matches!(&detail, Ok(text) if text.starts_with("Microsoft Windows")),
            "after copying the DLL: {:?}",
            detail
        );
    }
}

mod wrong {
    use super::*;

    #[test]
    fn every_call_names_the_other_bitness() {
        if !scenario("wrong") {
            return;
        }
        let other = if bits() == 32 { "the 64-bit sysfacts.dll of" } else { "the 32-bit sysfacts.dll of" };
        for (name, function) in FUNCTIONS.iter() {
            let error = function().expect_err(name);
            assert_eq!(error.kind(), ErrorKind::BadImage, "{}: {}", name, error);
            let message = error.to_string();
            check_message(name, &message);
            assert!(message.contains(other), "{} ({}-bit): {:?} lacks {:?}", name, bits(), message, other);
            assert!(message.contains(&folder_dll().display().to_string()), "{}: {:?} lacks the path", name, message);
        }
    }
}

mod fake {
    use super::*;

    fn bad(name: &str, result: Result<String, sysfacts::Error>, kind: ErrorKind, says: &str) {
        match result {
            Err(error) if error.kind() == kind && error.to_string().contains(says) => {
                assert!(error.to_string().contains(name), "{}: {:?} does not name the export", name, error.to_string())
            }
            other => panic!("{}: {:?}, not a {:?} error saying {:?}", name, other, kind, says),
        }
    }

    #[test]
    fn an_empty_answer_is_an_empty_text() {
        if !scenario("fake") {
            return;
        }
        assert_eq!(sysfacts::os_detail().as_deref(), Ok(""));
        assert_eq!(sysfacts::raw("osDetail").as_deref(), Ok("\"\""));
    }

    #[test]
    fn an_answer_that_grows_between_calls_is_asked_again() {
        if !scenario("fake") {
            return;
        }
        let text = sysfacts::os_language().expect("osLanguage");
        let sevens = text.chars().filter(|&c| c == '7').count();
        assert_eq!(
            (text.len(), sevens),
            (1498, 1498),
            "osLanguage: (length, sevens) of the 1,500-unit answer without its quotes"
        );
    }

    #[test]
    fn a_long_answer_is_read_whole() {
        if !scenario("fake") {
            return;
        }
        let text = sysfacts::raw("getInstallSoft").expect("getInstallSoft");
        let exes = text.chars().filter(|&c| c == 'x').count();
        let quoted = text.starts_with('"') && text.ends_with('"');
        assert_eq!(
            (text.len(), exes, quoted),
            (4002, 4000, true),
            "raw(getInstallSoft): (length, x count, quoted) of the 4,002-unit answer"
        );
    }

    #[test]
    fn an_answer_without_quotes_is_an_error_and_raw_as_given() {
        if !scenario("fake") {
            return;
        }
        bad("osCountry", sysfacts::os_country(), ErrorKind::BadAnswer, "without its enclosing quotes");
        assert_eq!(sysfacts::raw("osCountry").as_deref(), Ok("Freedonia"));
    }

    #[test]
    fn an_absurd_length_is_an_error() {
        if !scenario("fake") {
            return;
        }
        bad("osTimezone", sysfacts::os_timezone(), ErrorKind::BadAnswer, "gave the length 2147483646, more than");
    }

    #[test]
    fn an_answer_that_never_fits_is_given_up_after_a_few_rounds() {
        if !scenario("fake") {
            return;
        }
        bad("getScreenPixel", sysfacts::get_screen_pixel(), ErrorKind::BadAnswer, "kept answering a longer text");
    }

    #[test]
    fn a_missing_export_is_named() {
        if !scenario("fake") {
            return;
        }
        bad("getScreenInch", sysfacts::get_screen_inch(), ErrorKind::MissingExport, "has no export getScreenInch");
        // all() stops at the first failure, in the order of its fields.
        bad("osCountry", sysfacts::all().map(|_| String::new()), ErrorKind::BadAnswer, "quotes");
    }
}
