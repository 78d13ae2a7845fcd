#!/bin/bash
# Checks the texts users read: the user's guides (docs/guide-en.md and
# docs/guide-ja.md, which scripts/build.sh packages as README-en/ja.txt)
# against the resources, and the English resources themselves.
#
# A quoted caption is any text between a pair of double quotes ("...",
# also curly) in the English guide, or between 「 and 」 in the Japanese
# one, on one line, outside `code` and outside indented code blocks. Each
# must be, exactly, a caption of that language's block of
# resources/quillorn.rc (a menu, a menu item, the dialog's title or a
# button, or a one-piece string of the string table; an & mnemonic and a
# tab-separated key text dropped), a filter name of the demo host, or one
# of the few captions of Windows the guides point to (listed below).
# A quoted caption followed by its other-language form in parentheses,
# "Open all" (すべて開く) or 「すべて開く」（Open all）, must have that form
# in the other block. A section reference, *...* in English and 『...』 in
# Japanese, must be the title of a section of the same guide. Lines of the
# package's texts fit 80 columns; the Japanese one holds no line with only
# the end of a sentence, and writes Shift_JIS and counts (4 つ) one way.
#
# Ends with one line "docs: N passed, M failed"; exits non-zero on any
# failure.
set -uo pipefail
cd "$(dirname "$0")/.."

read -r -d '' program <<'PERL'
use strict;
use warnings;
use utf8;

my ($passed, $failed) = (0, 0);
sub ok { $passed++; print "  ok: $_[0]\n"; }
sub bad {
    my ($what, @details) = @_;
    $failed++;
    print "  FAILED: $what\n";
    print "      $_\n" for @details;
}
sub check {
    my ($what, @problems) = @_;
    @problems ? bad($what, @problems) : ok($what);
}
sub read_file {
    my ($path) = @_;
    open(my $in, '<:encoding(UTF-8)', $path) or return undef;
    local $/;
    my $text = <$in>;
    close $in;
    return $text;
}

# Captions of Windows' own programs that the guides quote: the encoding
# that Notepad's save dialog calls "ANSI", in both languages.
my %windows_captions = (en => ['ANSI'], ja => ['ANSI']);

my $rc = read_file('resources/quillorn.rc');
my %blocks;
if (defined $rc) {
    my $language;
    for my $line (split /\n/, $rc) {
        if ($line =~ /^\s*LANGUAGE\s+LANG_(\w+)/) {
            $language = $1 eq 'ENGLISH' ? 'en' : $1 eq 'JAPANESE' ? 'ja' : $1;
            next;
        }
        $blocks{$language} .= "$line\n" if defined $language;
    }
}

# Each caption of a block, mapped to the resource it names: a menu item,
# control or string by its id, a menu by its place in the menu bar, the
# dialog's title by CAPTION, a dialog's controls and title under the
# dialog's name (IDOK and IDCANCEL stand in several dialogs). The same key in
# both blocks is the same thing in both languages. A Japanese mnemonic,
# "(&R)", is not part of the caption a guide quotes.
sub captions {
    my ($block) = @_;
    my %captions;
    my $literal = qr/"((?:[^"]|"")*)"/;
    my $popups = 0;
    my $dialog = '';
    for my $line (split /\n/, $block // '') {
        my ($text, $key);
        if ($line =~ /^\s*(\w+)\s+DIALOG(?:EX)?\b/) {
            $dialog = "$1 ";
        } elsif ($line =~ /^\s*POPUP\s+$literal/) {
            ($text, $key) = ($1, 'POPUP ' . $popups++);
        } elsif ($line =~ /^\s*(MENUITEM|CONTROL)\s+$literal\s*,\s*(\w+)/) {
            ($text, $key) = ($2, ($1 eq 'CONTROL' ? $dialog : '') . $3);
        } elsif ($line =~ /^\s*CAPTION\s+$literal/) {
            ($text, $key) = ($1, $dialog . 'CAPTION');
        } elsif ($line =~ /^\s*(IDS_\w+)\s+$literal\s*$/) {
            ($text, $key) = ($2, $1);
        }
        next unless defined $text && length $text;
        $text =~ s/""/"/g;
        $text =~ s/\\t.*//;
        $text =~ s/\(&\w\)//g;
        $text =~ s/&&/\x{0}/g;
        $text =~ s/&//g;
        $text =~ s/\x{0}/&/g;
        $captions{$text} //= $key;
    }
    return %captions;
}

# The demo host's filters: each one's name and its English fallback.
my %filters;
my $demo = read_file('demo/host_ui.cpp') // '';
if ($demo =~ /demo_filters\(\)\s*\{(.*?)\n\}/s) {
    my $table = $1;
    while ($table =~ /\{L"((?:[^"\\]|\\.)*)",\s*"((?:[^"\\]|\\.)*)"/g) {
        my ($wide, $fallback) = ($1, $2);
        $wide =~ s/\\x([0-9A-Fa-f]{1,4})/chr(hex $1)/ge;
        $filters{$wide} = 1;
        $filters{$fallback} = 1;
    }
}

# The guide's lines that are prose, each with its number: code blocks
# (four spaces in) go, and so does `code`.
sub prose {
    my ($text) = @_;
    my @lines;
    my $number = 0;
    for my $line (split /\n/, $text) {
        $number++;
        next if $line =~ /^    /;
        $line =~ s/`[^`]*`/ /g;
        push @lines, [$number, $line];
    }
    return @lines;
}

my %marks = (en => qr/["“”*]/, ja => qr/[「」『』]/);
my %quote = (en => qr/["“]([^"“”]*)["”]/, ja => qr/「([^「」]*)」/);
my %reference = (en => qr/\*([^*]+)\*/, ja => qr/『([^『』]*)』/);
my %titles;
# A caption given with its other-language form in parentheses: "Open all"
# (すべて開く) in English, 「すべて開く」（Open all） in Japanese.
my %paired = (en => qr/["“]([^"“”]*)["”] \(([^()]*)\)/, ja => qr/「([^「」]*)」（([^（）]*)）/);
my %other = (en => 'ja', ja => 'en');

print "== docs: the user's guides against the resources\n";
for my $lang ('en', 'ja') {
    my $path = "docs/guide-$lang.md";
    my $text = read_file($path);
    my %captions = captions($blocks{$lang});
    unless (defined $text && %captions && %filters) {
        bad("$path, the $lang resources of resources/quillorn.rc and the demo's filter names can be read");
        next;
    }
    my %allowed = (%captions, %filters, map { $_ => 1 } @{$windows_captions{$lang}});
    my %own_titles = map { $_ => 1 } ($text =~ /^## (.+?)\s*$/mg);
    $titles{$lang} = [sort keys %own_titles];
    my %translations = reverse captions($blocks{$other{$lang}});
    my (@unknown, @unpaired, @unresolved, @mistranslated);
    my $count = 0;
    my $pairs = 0;
    for (prose($text)) {
        my ($number, $line) = @$_;
        while ($line =~ /$paired{$lang}/g) {
            my ($caption, $translation) = ($1, $2);
            next unless $captions{$caption};
            $pairs++;
            my $wanted = $translations{$captions{$caption}};
            push @mistranslated, "line $number: $& (the resources say " . ($wanted // 'nothing') . ")"
                unless defined $wanted && $wanted eq $translation;
        }
        my $rest = $line;
        while ($rest =~ s/$quote{$lang}/ /) {
            $count++;
            push @unknown, "line $number: $&" unless $allowed{$1};
        }
        while ($rest =~ s/$reference{$lang}/ /) {
            push @unresolved, "line $number: $&" unless $own_titles{$1};
        }
        push @unpaired, "line $number: $line" if $rest =~ $marks{$lang};
    }
    check("every quoted caption of $path ($count) is a $lang caption of the resources, a demo filter name or Windows' \"ANSI\"",
          @unknown);
    check("every quote and section reference of $path opens and closes on one line", @unpaired);
    check("every caption of $path given with its $other{$lang} form in parentheses ($pairs) has that form in the resources",
          @mistranslated);
    check("every section reference of $path names one of its sections", @unresolved);
}
if ($titles{en} && $titles{ja}) {
    my ($en, $ja) = (scalar @{$titles{en}}, scalar @{$titles{ja}});
    check("both guides have the same number of sections", $en == $ja ? () : ("English $en, Japanese $ja"));
}

print "== docs: the package's texts\n";
for my $lang ('en', 'ja') {
    my $path = "docs/guide-$lang.md";
    my $text = read_file($path) // '';
    my (@wide, @tails);
    my $number = 0;
    for my $line (split /\n/, $text) {
        $number++;
        my $columns = length($line) + (() = $line =~ /[\p{Ea=W}\p{Ea=F}]/g);
        push @wide, "line $number: $columns columns" if $columns > 80;
        push @tails, "line $number: $line" if $line =~ /^\s*\S{1,5}。\s*$/;
    }
    check("every line of $path fits in 80 columns (full-width characters count two)", @wide);
    check("no line of $path holds only the end of a sentence", @tails) if $lang eq 'ja';
}
{
    my $text = read_file('docs/guide-ja.md') // '';
    my @terms;
    push @terms, "$&" while $text =~ /シフト\s*JIS|Shift-JIS|SJIS|[二三四五六七八九]つ/g;
    check("docs/guide-ja.md writes Shift_JIS one way and counts with digits (4 つ, not 四つ)", @terms);
}

print "== docs: the English resources\n";
if (defined $blocks{en}) {
    my @foreign;
    my $number = 0;
    for my $line (split /\n/, $blocks{en}) {
        $number++;
        (my $rest = $line) =~ s/"Save\x{3000}Workspace"//;
        push @foreign, "block line $number: $line" if $rest =~ /[^\x00-\x7F]/;
    }
    check("the English block of resources/quillorn.rc is ASCII but for \"Save\x{3000}Workspace\"", @foreign);
} else {
    bad("resources/quillorn.rc has an English block");
}

print "docs: $passed passed, $failed failed\n";
exit($failed ? 1 : 0);
PERL

perl -CSD -e "$program"
