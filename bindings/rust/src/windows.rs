//! Loading sysfacts.dll from the program's folder and asking its exports.

use std::ffi::c_void;
use std::os::windows::ffi::OsStrExt;
use std::path::{Path, PathBuf};
use std::ptr;
use std::sync::atomic::{AtomicPtr, Ordering};
use std::sync::Mutex;

use crate::exports::{ARCHITECTURES, EXPORTS};
use crate::{fill_inserts, Architecture, Error, ErrorKind};

type Module = *mut c_void;
/// Every export: `int NAME(wchar_t* buffer, int capacity)`, cdecl.
type ExportFn = unsafe extern "C" fn(*mut u16, i32) -> i32;

const LOAD_WITH_ALTERED_SEARCH_PATH: u32 = 0x0000_0008;
const LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR: u32 = 0x0000_0100;
const LOAD_LIBRARY_SEARCH_SYSTEM32: u32 = 0x0000_0800;
const FORMAT_MESSAGE_IGNORE_INSERTS: u32 = 0x0000_0200;
const FORMAT_MESSAGE_FROM_SYSTEM: u32 = 0x0000_1000;
const ERROR_FILE_NOT_FOUND: u32 = 2;
const ERROR_PATH_NOT_FOUND: u32 = 3;
const ERROR_MOD_NOT_FOUND: u32 = 126;
const ERROR_BAD_EXE_FORMAT: u32 = 193;
const ERROR_EXE_MACHINE_TYPE_MISMATCH: u32 = 216;

#[link(name = "kernel32")]
extern "system" {
    fn LoadLibraryExW(name: *const u16, file: *mut c_void, flags: u32) -> Module;
    fn GetModuleHandleW(name: *const u16) -> Module;
    fn GetProcAddress(module: Module, name: *const u8) -> *mut c_void;
    fn GetLastError() -> u32;
    fn FormatMessageW(
        flags: u32,
        source: *const c_void,
        id: u32,
        language: u32,
        buffer: *mut u16,
        size: u32,
        arguments: *mut c_void,
    ) -> u32;
}

/// The loaded DLL's exports, in the order of EXPORTS; None where it lacks one.
struct Library {
    path: PathBuf,
    functions: Vec<Option<ExportFn>>,
}

// Published once loaded and never freed: the DLL stays for the process.
static LIBRARY: AtomicPtr<Library> = AtomicPtr::new(ptr::null_mut());
// Only one thread loads; a failed load keeps nothing, so a later call tries again.
static LOADING: Mutex<()> = Mutex::new(());

/// Room for every answer but a long survey report, on the stack.
const LOCAL_UNITS: usize = 512;
/// The longest answer taken, in units: far beyond any real one (the longest,
/// the survey's, is a few thousand), and short of a buffer whose allocation
/// could fail or take the process's memory.
const MAX_UNITS: usize = 1 << 24;
/// Rounds of asking again with more room for an answer that grows between
/// two calls (the survey's, while programs are being installed).
const ROUNDS: usize = 8;

/// The whole answer of one export, quotes included, as UTF-16 units.
pub(crate) fn answer(index: usize) -> Result<Vec<u16>, Error> {
    let library = library()?;
    let name = EXPORTS[index].name;
    let function = match library.functions[index] {
        Some(function) => function,
        None => {
            return Err(Error::new(
                ErrorKind::MissingExport,
                format!(
                    "{} has no export {}: it is not sysfacts.dll, or of a release older than this crate's {}. {}",
                    library.path.display(),
                    name,
                    env!("CARGO_PKG_VERSION"),
                    needed()
                ),
            ))
        }
    };
    let mut local = [0u16; LOCAL_UNITS];
    // SAFETY: the export writes at most `capacity` units into the buffer.
    let length = unsafe { function(local.as_mut_ptr(), LOCAL_UNITS as i32) };
    let mut capacity = LOCAL_UNITS;
    let mut length = checked_length(name, length)?;
    if length < capacity {
        return Ok(local[..length].to_vec());
    }
    for _ in 0..ROUNDS {
        // Twice the room the answer needs, so one that grows a little between
        // two calls still fits.
        capacity = (2 * (length + 1)).min(MAX_UNITS);
        let mut buffer: Vec<u16> = Vec::new();
        if buffer.try_reserve_exact(capacity).is_err() {
            return Err(Error::new(
                ErrorKind::BadAnswer,
                format!("sysfacts.dll's {} gave the length {}: no memory for a buffer that long", name, length),
            ));
        }
        buffer.resize(capacity, 0);
        // SAFETY: as above; the buffer holds `capacity` units.
        length = checked_length(name, unsafe { function(buffer.as_mut_ptr(), capacity as i32) })?;
        if length < capacity {
            buffer.truncate(length);
            return Ok(buffer);
        }
    }
    Err(Error::new(
        ErrorKind::BadAnswer,
        format!(
            "sysfacts.dll's {} kept answering a longer text ({} units at the last of {} calls)",
            name,
            length,
            ROUNDS + 1
        ),
    ))
}

fn checked_length(name: &str, length: i32) -> Result<usize, Error> {
    if length < 0 {
        return Err(Error::new(ErrorKind::BadAnswer, format!("sysfacts.dll's {} gave the length {}", name, length)));
    }
    if length as usize >= MAX_UNITS {
        return Err(Error::new(
            ErrorKind::BadAnswer,
            format!(
                "sysfacts.dll's {} gave the length {}, more than the {} units an answer may have",
                name,
                length,
                MAX_UNITS - 1
            ),
        ));
    }
    Ok(length as usize)
}

fn library() -> Result<&'static Library, Error> {
    let loaded = LIBRARY.load(Ordering::Acquire);
    if !loaded.is_null() {
        // SAFETY: published once, never freed.
        return Ok(unsafe { &*loaded });
    }
    let _guard = LOADING.lock().unwrap_or_else(|poisoned| poisoned.into_inner());
    let loaded = LIBRARY.load(Ordering::Acquire);
    if !loaded.is_null() {
        return Ok(unsafe { &*loaded });
    }
    let library = Box::into_raw(Box::new(load()?));
    LIBRARY.store(library, Ordering::Release);
    Ok(unsafe { &*library })
}

fn wide(text: &std::ffi::OsStr) -> Vec<u16> {
    text.encode_wide().chain(Some(0)).collect()
}

fn load() -> Result<Library, Error> {
    let exe = std::env::current_exe().map_err(|error| {
        Error::new(
            ErrorKind::LoadFailed,
            format!("sysfacts.dll is looked for beside the program, whose path Windows did not give: {}", error),
        )
    })?;
    let path = exe.parent().unwrap_or_else(|| Path::new("")).join("sysfacts.dll");
    let name = wide(path.as_os_str());
    // By its full path, with the DLL's own imports found in its folder and
    // System32 only. Without the LOAD_LIBRARY_SEARCH flags (Vista and 7
    // lacking KB2533623, which also lack AddDllDirectory), the full path
    // with the altered search order: neither searches the current directory
    // for the DLL itself.
    let flags = if has_search_flags() {
        LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32
    } else {
        LOAD_WITH_ALTERED_SEARCH_PATH
    };
    // SAFETY: a NUL-terminated path.
    let module = unsafe { LoadLibraryExW(name.as_ptr(), ptr::null_mut(), flags) };
    if module.is_null() {
        let code = unsafe { GetLastError() };
        return Err(load_error(&path, code));
    }
    let functions = EXPORTS
        .iter()
        .map(|export| {
            let symbol: Vec<u8> = export.name.bytes().chain(Some(0)).collect();
            // SAFETY: a loaded module and a NUL-terminated name; every export
            // has the one signature ExportFn.
            let address = unsafe { GetProcAddress(module, symbol.as_ptr()) };
            if address.is_null() {
                None
            } else {
                Some(unsafe { std::mem::transmute::<*mut c_void, ExportFn>(address) })
            }
        })
        .collect();
    Ok(Library { path, functions })
}

fn has_search_flags() -> bool {
    let kernel32 = wide(std::ffi::OsStr::new("kernel32.dll"));
    // SAFETY: kernel32 is in every process; both names are NUL-terminated.
    unsafe {
        let module = GetModuleHandleW(kernel32.as_ptr());
        !module.is_null() && !GetProcAddress(module, b"AddDllDirectory\0".as_ptr()).is_null()
    }
}

fn load_error(path: &Path, code: u32) -> Error {
    let windows_said = format!("Windows said: {} (error {})", system_message(code, path), code);
    let missing = !path.is_file();
    if missing || code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND {
        return Error::new(
            ErrorKind::NotFound,
            format!(
                "sysfacts.dll is not beside the program: there is no {}. {} {}",
                path.display(),
                needed(),
                windows_said
            ),
        );
    }
    if code == ERROR_BAD_EXE_FORMAT || code == ERROR_EXE_MACHINE_TYPE_MISMATCH {
        let what = match image_architecture(path) {
            Some(other) => format!(
                "it is the {}-bit sysfacts.dll of sysfacts-{}-{}.zip",
                other.bits,
                env!("CARGO_PKG_VERSION"),
                other.name
            ),
            None => "it is of the other bitness or no Windows DLL".to_string(),
        };
        return Error::new(
            ErrorKind::BadImage,
            format!("{} cannot be loaded into this program: {}. {} {}", path.display(), what, needed(), windows_said),
        );
    }
    let also = if code == ERROR_MOD_NOT_FOUND { " (a DLL it imports was not found)" } else { "" };
    Error::new(
        ErrorKind::LoadFailed,
        format!("{} could not be loaded{}. {} {}", path.display(), also, needed(), windows_said),
    )
}

/// What this program needs: its bitness and the archive with its DLL.
fn needed() -> String {
    let arch = std::env::consts::ARCH;
    match ARCHITECTURES.iter().find(|row| row.target_arch == arch) {
        Some(row) => format!(
            "This {}-bit program ({}) needs the sysfacts.dll of sysfacts-{}-{}.zip (its bin/sysfacts.dll) in the folder of its .exe.",
            row.bits,
            arch,
            env!("CARGO_PKG_VERSION"),
            row.name
        ),
        None => format!("No sysfacts.dll is made for this program's architecture ({}).", arch),
    }
}

/// The release image a file is, by the machine in its PE header.
fn image_architecture(path: &Path) -> Option<&'static Architecture> {
    use std::io::Read;
    let mut header = [0u8; 1024];
    let mut file = std::fs::File::open(path).ok()?;
    let read = file.read(&mut header).ok()?;
    if read < 0x40 || &header[..2] != b"MZ" {
        return None;
    }
    let pe = u32::from_le_bytes([header[0x3c], header[0x3d], header[0x3e], header[0x3f]]) as usize;
    if pe.checked_add(6).map_or(true, |end| end > read) || &header[pe..pe + 4] != b"PE\0\0" {
        return None;
    }
    let machine = u16::from_le_bytes([header[pe + 4], header[pe + 5]]);
    ARCHITECTURES.iter().find(|row| row.pe_machine == machine)
}

/// Windows' text for an error code, its inserts (the file name) filled in
/// here: FormatMessage cannot fill them safely without the arguments.
fn system_message(code: u32, path: &Path) -> String {
    let mut buffer = [0u16; 512];
    // SAFETY: the buffer's size in units is passed.
    let length = unsafe {
        FormatMessageW(
            FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            ptr::null(),
            code,
            0,
            buffer.as_mut_ptr(),
            buffer.len() as u32,
            ptr::null_mut(),
        )
    } as usize;
    if length == 0 || length > buffer.len() {
        return format!("error {} (no text for it)", code);
    }
    let text = String::from_utf16_lossy(&buffer[..length]);
    fill_inserts(text.trim_end(), &path.display().to_string())
}
