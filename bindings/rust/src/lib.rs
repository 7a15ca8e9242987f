//! Facts about the Windows machine a program runs on, from `sysfacts.dll`:
//! the Windows product and version, the system's UI language, the user's
//! country, the time zone, the watched programs installed, and the primary
//! screen's size in pixels and in inches.
//!
//! ```no_run
//! fn main() -> Result<(), sysfacts::Error> {
//!     println!("{}", sysfacts::os_detail()?); // Microsoft Windows 10 (10.0.19045)
//!     let facts = sysfacts::all()?;
//!     println!("{} {}", facts.os_timezone, facts.get_screen_pixel);
//!     Ok(())
//! }
//! ```
//!
//! Each function returns the text between the quotes of the library's
//! answer; [`raw`] returns the whole quoted text. Every function may be
//! called from any thread, also at the same time.
//!
//! # Where sysfacts.dll comes from
//!
//! The first call loads `sysfacts.dll` from the folder of the program's
//! own `.exe`, by its full path; the current directory and `PATH` are never
//! searched. The DLL must match the program's bitness: a program built for
//! `i686-pc-windows-*` needs the one of the release archive
//! `sysfacts-<version>-win32.zip`, one for `x86_64-pc-windows-*` the one of
//! `sysfacts-<version>-win64.zip` (its `bin/sysfacts.dll`). A program runs
//! without it: when it is missing or of the other bitness, every call
//! returns an [`Error`] that names the file, the program's bitness and the
//! archive to take it from, and a later call tries again.
//!
//! On other systems the crate builds and every function returns an
//! [`Error`] of kind [`ErrorKind::Unsupported`].
#![warn(missing_docs)]

use std::fmt;

mod exports;
#[cfg(windows)]
mod windows;

/// One export of the library: its name and whether the library keeps its
/// answer for the life of the process.
#[derive(Clone, Copy, Debug)]
pub(crate) struct Export {
    /// The export's name in the DLL, e.g. `osDetail`.
    pub(crate) name: &'static str,
    /// Whether the library works the answer out once and then keeps it.
    #[cfg_attr(not(test), allow(dead_code))]
    pub(crate) kept: bool,
}

/// One image of a release.
#[derive(Clone, Copy, Debug)]
#[cfg_attr(not(windows), allow(dead_code))]
pub(crate) struct Architecture {
    /// The archive's suffix: `win32` in `sysfacts-<version>-win32.zip`.
    pub(crate) name: &'static str,
    /// Rust's `target_arch` of the programs that load this image.
    pub(crate) target_arch: &'static str,
    /// The PE machine in the image's header.
    pub(crate) pe_machine: u16,
    /// 32 or 64.
    pub(crate) bits: u32,
}

/// The Windows product name and version, e.g.
/// `Microsoft Windows 10 (10.0.19045)`; kept for the process.
pub fn os_detail() -> Result<String, Error> {
    value(exports::OS_DETAIL)
}

/// The system's default UI language id in decimal, e.g. `1033`; kept for
/// the process.
pub fn os_language() -> Result<String, Error> {
    value(exports::OS_LANGUAGE)
}

/// The English name of the user's country, e.g. `United States`; kept for
/// the process (an empty answer is asked again on the next call).
pub fn os_country() -> Result<String, Error> {
    value(exports::OS_COUNTRY)
}

/// The time zone's standard offset and standard name, e.g.
/// `GMT-05:00(Eastern Standard Time)`, also during daylight saving time;
/// kept for the process.
pub fn os_timezone() -> Result<String, Error> {
    value(exports::OS_TIMEZONE)
}

/// The watched programs installed, lowered, each followed by `", "`, e.g.
/// `anytrans 8, syncios, itunes, `; empty when there is none; kept for the
/// process.
pub fn get_install_soft() -> Result<String, Error> {
    value(exports::GET_INSTALL_SOFT)
}

/// The primary screen's width and height in pixels, e.g. `1920*1080`; read
/// on every call.
pub fn get_screen_pixel() -> Result<String, Error> {
    value(exports::GET_SCREEN_PIXEL)
}

/// The primary screen's diagonal in inches with one decimal, e.g. `15.5`;
/// `0.0` when the display reports no size; read on every call.
pub fn get_screen_inch() -> Result<String, Error> {
    value(exports::GET_SCREEN_INCH)
}

/// The answer of one export by its name, as the library gives it: the whole
/// text with its enclosing quotes, e.g. `"1033"` for `raw("osLanguage")`.
///
/// `name` is one of the seven export names, case-sensitive as the DLL's
/// are; any other name gives an [`Error`] of kind
/// [`ErrorKind::UnknownName`] listing them.
pub fn raw(name: &str) -> Result<String, Error> {
    match exports::EXPORTS.iter().position(|export| export.name == name) {
        Some(index) => utf16_text(index, &answer(index)?),
        None => Err(Error::new(
            ErrorKind::UnknownName,
            format!("'{}' is not an export of sysfacts.dll: the exports are {}", name, export_names()),
        )),
    }
}

/// All seven answers, asked in the order of the fields.
pub fn all() -> Result<Facts, Error> {
    Ok(Facts {
        os_detail: os_detail()?,
        os_language: os_language()?,
        os_country: os_country()?,
        os_timezone: os_timezone()?,
        get_install_soft: get_install_soft()?,
        get_screen_pixel: get_screen_pixel()?,
        get_screen_inch: get_screen_inch()?,
    })
}

/// The seven answers at once, each the text between the quotes as the
/// function of the same name returns it.
#[derive(Clone, Debug, Default, PartialEq, Eq, Hash)]
pub struct Facts {
    /// See [`os_detail`].
    pub os_detail: String,
    /// See [`os_language`].
    pub os_language: String,
    /// See [`os_country`].
    pub os_country: String,
    /// See [`os_timezone`].
    pub os_timezone: String,
    /// See [`get_install_soft`].
    pub get_install_soft: String,
    /// See [`get_screen_pixel`].
    pub get_screen_pixel: String,
    /// See [`get_screen_inch`].
    pub get_screen_inch: String,
}

/// Why an answer could not be given.
///
/// Its [`Display`](fmt::Display) text says what happened and, where there is
/// something to do, what: for a missing or unloadable `sysfacts.dll` the
/// full path looked at, the program's bitness, the release archive whose
/// `bin/sysfacts.dll` it needs, and Windows' own message.
#[derive(Clone, Debug, PartialEq, Eq)]
pub struct Error {
    kind: ErrorKind,
    message: String,
}

/// The kinds of [`Error`].
#[derive(Clone, Copy, Debug, PartialEq, Eq, Hash)]
#[non_exhaustive]
pub enum ErrorKind {
    /// The program does not run on Windows.
    Unsupported,
    /// There is no `sysfacts.dll` in the program's folder.
    NotFound,
    /// The `sysfacts.dll` there cannot be loaded into this process: it is of
    /// the other bitness or no Windows DLL.
    BadImage,
    /// Windows could not load `sysfacts.dll` for another reason (its
    /// message says which).
    LoadFailed,
    /// The `sysfacts.dll` loaded lacks the export asked for: it is another
    /// DLL or an older release.
    MissingExport,
    /// [`raw`] was given a name that is not an export.
    UnknownName,
    /// The DLL's answer broke its own rules: a negative length, a text
    /// without its quotes or not UTF-16, a length that kept growing over
    /// several calls, or one of 2^24 units (32 MiB) or more.
    BadAnswer,
}

impl Error {
    pub(crate) fn new(kind: ErrorKind, message: String) -> Error {
        Error { kind, message }
    }

    /// What kind of failure this is.
    pub fn kind(&self) -> ErrorKind {
        self.kind
    }
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str(&self.message)
    }
}

impl std::error::Error for Error {}

fn export_names() -> String {
    exports::EXPORTS.iter().map(|export| export.name).collect::<Vec<_>>().join(", ")
}

/// The text between the quotes of one export's answer.
fn value(index: usize) -> Result<String, Error> {
    let units = answer(index)?;
    let quote = u16::from(b'"');
    if units.len() < 2 || units[0] != quote || units[units.len() - 1] != quote {
        return Err(Error::new(
            ErrorKind::BadAnswer,
            format!(
                "sysfacts.dll's {} gave a text without its enclosing quotes: {:?}",
                exports::EXPORTS[index].name,
                String::from_utf16_lossy(&units)
            ),
        ));
    }
    utf16_text(index, &units[1..units.len() - 1])
}

fn utf16_text(index: usize, units: &[u16]) -> Result<String, Error> {
    String::from_utf16(units).map_err(|_| {
        Error::new(
            ErrorKind::BadAnswer,
            format!(
                "sysfacts.dll's {} gave a text that is not UTF-16 (an unpaired surrogate): {:?}",
                exports::EXPORTS[index].name,
                String::from_utf16_lossy(units)
            ),
        )
    })
}

/// Windows' message with its inserts `%1` … `%99` replaced by `file`.
#[cfg_attr(not(any(windows, test)), allow(dead_code))]
pub(crate) fn fill_inserts(text: &str, file: &str) -> String {
    let mut out = String::with_capacity(text.len() + file.len());
    let mut chars = text.chars().peekable();
    while let Some(c) = chars.next() {
        if c == '%' && chars.peek().map_or(false, |next| ('1'..='9').contains(next)) {
            chars.next();
            if chars.peek().map_or(false, |next| next.is_ascii_digit()) {
                chars.next();
            }
            out.push_str(file);
        } else {
            out.push(c);
        }
    }
    out
}

#[cfg(windows)]
fn answer(index: usize) -> Result<Vec<u16>, Error> {
    windows::answer(index)
}

#[cfg(not(windows))]
fn answer(_index: usize) -> Result<Vec<u16>, Error> {
    Err(Error::new(
        ErrorKind::Unsupported,
        format!("sysfacts.dll answers only on Windows; this program was built for {}", std::env::consts::OS),
    ))
}

#[cfg(test)]
mod tests;

/// The README's Rust examples, compiled by `cargo test` as doctests.
#[cfg(doctest)]
#[doc = include_str!("../README.md")]
pub struct ReadmeDoctests;
