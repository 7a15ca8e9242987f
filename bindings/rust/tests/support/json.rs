//! A JSON reader for the tests (the crate has no dependencies): enough for
//! the manifest and the probe's `--json`.
#![allow(dead_code)]

use std::collections::BTreeMap;

/// A JSON value; objects keep their members in order.
#[derive(Clone, Debug, PartialEq)]
pub enum Json {
    Null,
    Bool(bool),
    Number(f64),
    Text(String),
    Array(Vec<Json>),
    Object(Vec<(String, Json)>),
}

impl Json {
    /// The member `key` of an object.
    pub fn get(&self, key: &str) -> Option<&Json> {
        match self {
            Json::Object(members) => members.iter().find(|(name, _)| name == key).map(|(_, value)| value),
            _ => None,
        }
    }
    pub fn text(&self) -> Option<&str> {
        match self {
            Json::Text(text) => Some(text),
            _ => None,
        }
    }
    /// An object's text members, in order.
    pub fn texts(&self) -> BTreeMap<String, Option<String>> {
        let mut out = BTreeMap::new();
        if let Json::Object(members) = self {
            for (key, value) in members {
                out.insert(key.clone(), value.text().map(str::to_string));
            }
        }
        out
    }
}

/// Parses a whole JSON text.
pub fn parse(text: &str) -> Result<Json, String> {
    let chars: Vec<char> = text.chars().collect();
    let mut at = 0;
    let value = value(&chars, &mut at)?;
    skip(&chars, &mut at);
    if at != chars.len() {
        return Err(format!("text after the value at {}", at));
    }
    Ok(value)
}

fn skip(chars: &[char], at: &mut usize) {
    while *at < chars.len() && chars[*at].is_whitespace() {
        *at += 1;
    }
}

fn expect(chars: &[char], at: &mut usize, c: char) -> Result<(), String> {
    skip(chars, at);
    if chars.get(*at) == Some(&c) {
        *at += 1;
        Ok(())
    } else {
        Err(format!("'{}' expected at {}", c, at))
    }
}

fn value(chars: &[char], at: &mut usize) -> Result<Json, String> {
    skip(chars, at);
    match chars.get(*at) {
        Some('{') => {
            *at += 1;
            let mut members = Vec::new();
            skip(chars, at);
            if chars.get(*at) == Some(&'}') {
                *at += 1;
                return Ok(Json::Object(members));
            }
            loop {
                skip(chars, at);
                let key = string(chars, at)?;
                expect(chars, at, ':')?;
                members.push((key, value(chars, at)?));
                skip(chars, at);
                match chars.get(*at) {
                    Some(',') => *at += 1,
                    Some('}') => {
                        *at += 1;
                        return Ok(Json::Object(members));
                    }
                    _ => return Err(format!("',' or '}}' expected at {}", at)),
                }
            }
        }
        Some('[') => {
            *at += 1;
            let mut items = Vec::new();
            skip(chars, at);
            if chars.get(*at) == Some(&']') {
                *at += 1;
                return Ok(Json::Array(items));
            }
            loop {
                items.push(value(chars, at)?);
                skip(chars, at);
                match chars.get(*at) {
                    Some(',') => *at += 1,
                    Some(']') => {
                        *at += 1;
                        return Ok(Json::Array(items));
                    }
                    _ => return Err(format!("',' or ']' expected at {}", at)),
                }
            }
        }
        Some('"') => Ok(Json::Text(string(chars, at)?)),
        Some(_) => {
            let start = *at;
            while *at < chars.len() && !",]} \t\r\n".contains(chars[*at]) {
                *at += 1;
            }
            let word: String = chars[start..*at].iter().collect();
            match word.as_str() {
                "null" => Ok(Json::Null),
                "true" => Ok(Json::Bool(true)),
                "false" => Ok(Json::Bool(false)),
                _ => word.parse().map(Json::Number).map_err(|_| format!("no value at {}: {}", start, word)),
            }
        }
        None => Err("value expected at the end".to_string()),
    }
}

fn string(chars: &[char], at: &mut usize) -> Result<String, String> {
    if chars.get(*at) != Some(&'"') {
        return Err(format!("'\"' expected at {}", at));
    }
    *at += 1;
    let mut units: Vec<u16> = Vec::new();
    loop {
        let c = *chars.get(*at).ok_or("unterminated text")?;
        *at += 1;
        match c {
            '"' => return String::from_utf16(&units).map_err(|_| "unpaired surrogate".to_string()),
            '\\' => {
                let e = *chars.get(*at).ok_or("unterminated escape")?;
                *at += 1;
                let unit = match e {
                    '"' => '"' as u16,
                    '\\' => '\\' as u16,
                    '/' => '/' as u16,
                    'b' => 8,
                    'f' => 12,
                    'n' => 10,
                    'r' => 13,
                    't' => 9,
                    'u' => {
                        let hex: String = chars.get(*at..*at + 4).ok_or("short \\u escape")?.iter().collect();
                        *at += 4;
                        u16::from_str_radix(&hex, 16).map_err(|_| format!("bad \\u escape {}", hex))?
                    }
                    _ => return Err(format!("bad escape \\{}", e)),
                };
                units.push(unit);
            }
            _ => {
                let mut buffer = [0u16; 2];
                units.extend_from_slice(c.encode_utf16(&mut buffer));
            }
        }
    }
}
