/*
 * Holds the whole alphabet as one constant table and hands callers a reference to it. The list is
 * built on the first call, and every later call returns that same list, so callers share one copy
 * and can index it by alphabet position. Each brace entry fills the RussianLetter fields in their
 * declared order: upper, lower, name, sound hint, IPA, example word, its transliteration, its
 * meaning and the letter type.
 */
#include "models/RussianAlphabet.h"

// Written for this app. Transliteration throughout: й and ы "y", е "ye" at the
// start of a word and after a vowel, ё "yo", ж "zh", х "kh", ц "ts", ч "ch",
// ш "sh", щ "shch", ю "yu", я "ya", the soft sign an apostrophe and the hard
// sign a double quote.
const QList<RussianLetter> &russianAlphabet()
{
    // C++ builds this local static exactly once, even when several threads make the first call
    // together. The entries are positional, so adding or reordering a RussianLetter field would
    // shift values into the wrong members. The two signs carry "sign" as their type and a non-IPA
    // mark in the IPA slot, while Й is typed as a consonant.
    static const QList<RussianLetter> letters{
        {"А", "а", "а", "ah (like fAther)", "/a/", "мама", "mama", "妈妈", "vowel"},
        {"Б", "б", "бэ", "b (like Bag)", "/b/", "банан", "banan", "香蕉", "consonant"},
        {"В", "в", "вэ", "v (like Van)", "/v/", "вода", "voda", "水", "consonant"},
        {"Г", "г", "гэ", "g (like Go)", "/ɡ/", "гора", "gora", "山", "consonant"},
        {"Д", "д", "дэ", "d (like Dog)", "/d/", "дом", "dom", "房子", "consonant"},
        {"Е", "е", "е", "ye (like YEs)", "/je/", "еда", "yeda", "食物", "vowel"},
        {"Ё", "ё", "ё", "yo (like YOrk)", "/jo/", "ёлка", "yolka", "枞树；新年树", "vowel"},
        {"Ж", "ж", "жэ", "zh (like pleaSure)", "/ʐ/", "жук", "zhuk", "甲虫", "consonant"},
        {"З", "з", "зэ", "z (like Zoo)", "/z/", "зима", "zima", "冬天", "consonant"},
        {"И", "и", "и", "ee (like mEEt)", "/i/", "игра", "igra", "游戏", "vowel"},
        {"Й", "й", "и краткое", "y (like boY)", "/j/", "йогурт", "yogurt", "酸奶", "consonant"},
        {"К", "к", "ка", "k (like Kite)", "/k/", "кот", "kot", "猫", "consonant"},
        {"Л", "л", "эль", "l (like Lamp)", "/l/", "лампа", "lampa", "灯", "consonant"},
        {"М", "м", "эм", "m (like Man)", "/m/", "молоко", "moloko", "牛奶", "consonant"},
        {"Н", "н", "эн", "n (like Nose)", "/n/", "нос", "nos", "鼻子", "consonant"},
        {"О", "о", "о", "o (like mOre)", "/o/", "окно", "okno", "窗户", "vowel"},
        {"П", "п", "пэ", "p (like Pen)", "/p/", "папа", "papa", "爸爸", "consonant"},
        {"Р", "р", "эр", "rolled r (like Spanish peRro)", "/r/", "рыба", "ryba", "鱼", "consonant"},
        {"С", "с", "эс", "s (like Sun)", "/s/", "сок", "sok", "果汁", "consonant"},
        {"Т", "т", "тэ", "t (like Top)", "/t/", "театр", "teatr", "剧院", "consonant"},
        {"У", "у", "у", "oo (like bOOt)", "/u/", "утро", "utro", "早晨", "vowel"},
        {"Ф", "ф", "эф", "f (like Fish)", "/f/", "фото", "foto", "照片", "consonant"},
        {"Х", "х", "ха", "kh (like Scottish loCH)", "/x/", "хлеб", "khleb", "面包", "consonant"},
        {"Ц", "ц", "цэ", "ts (like caTS)", "/ts/", "цирк", "tsirk", "马戏团", "consonant"},
        {"Ч", "ч", "че", "ch (like CHeese)", "/tɕ/", "чай", "chay", "茶", "consonant"},
        {"Ш", "ш", "ша", "sh (like SHop, tongue further back)", "/ʂ/", "школа", "shkola", "学校", "consonant"},
        {"Щ", "щ", "ща", "long soft sh (like fresh sheep)", "/ɕː/", "щи", "shchi", "菜汤", "consonant"},
        {"Ъ", "ъ", "твёрдый знак", "hard sign: no sound, keeps the consonant hard", "—", "подъезд", "pod\"yezd",
         "楼门口", "sign"},
        {"Ы", "ы", "ы", "i (like kIt, tongue pulled back)", "/ɨ/", "сыр", "syr", "奶酪", "vowel"},
        {"Ь", "ь", "мягкий знак", "soft sign: no sound, softens the consonant before it", "◌ʲ", "соль", "sol'", "盐",
         "sign"},
        {"Э", "э", "э", "e (like bEt)", "/e/", "это", "eto", "这；这是", "vowel"},
        {"Ю", "ю", "ю", "yu (like YOU)", "/ju/", "юбка", "yubka", "裙子", "vowel"},
        {"Я", "я", "я", "ya (like YArd)", "/ja/", "яблоко", "yabloko", "苹果", "vowel"},
    };
    // The reference stays valid for the life of the program, so callers may keep it or hold
    // pointers into its elements.
    return letters;
}
