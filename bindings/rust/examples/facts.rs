//! Prints every answer of sysfacts.dll: as each function gives it, as
//! raw() gives it (quoted), and the fields of all(); an error in place of
//! an answer it stops.
//!
//!     cargo run --example facts --target x86_64-pc-windows-gnu
fn main() {
    let functions: [(&str, fn() -> Result<String, sysfacts::Error>); 7] = [
        ("osDetail", sysfacts::os_detail),
        ("osLanguage", sysfacts::os_language),
        ("osCountry", sysfacts::os_country),
        ("osTimezone", sysfacts::os_timezone),
        ("getInstallSoft", sysfacts::get_install_soft),
        ("getScreenPixel", sysfacts::get_screen_pixel),
        ("getScreenInch", sysfacts::get_screen_inch),
    ];
    for (name, function) in functions {
        match function() {
            Ok(text) => println!("{}: {}", name, text),
            Err(error) => println!("{}: error: {}", name, error),
        }
    }
    for (name, _) in functions {
        match sysfacts::raw(name) {
            Ok(text) => println!("raw {}: {}", name, text),
            Err(error) => println!("raw {}: error: {}", name, error),
        }
    }
    match sysfacts::all() {
        Ok(facts) => {
            for (name, text) in [
                ("osDetail", &facts.os_detail),
                ("osLanguage", &facts.os_language),
                ("osCountry", &facts.os_country),
                ("osTimezone", &facts.os_timezone),
                ("getInstallSoft", &facts.get_install_soft),
                ("getScreenPixel", &facts.get_screen_pixel),
                ("getScreenInch", &facts.get_screen_inch),
            ] {
                println!("all {}: {}", name, text);
            }
        }
        Err(error) => println!("all: error: {}", error),
    }
}
