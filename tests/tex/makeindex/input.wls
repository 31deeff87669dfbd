\WordlarkEntry{glozeta@{zeta}{zeta}{plain text sorts last}{}{glo}{n}{\WordlarkPage{p}{3}}|WordlarkNull}{0}
\WordlarkEntry{gloat@{at}{at sign}{written name"@example.org}{}{glo}{n}{\WordlarkPage{p}{12}}|WordlarkNull}{0}
\WordlarkEntry{globar@{bar}{vertical bar}{a "| b, in math $a"|b$}{}{glo}{n}{\WordlarkPage{m}{1}}|WordlarkNull}{0}
\WordlarkEntry{gloquote@{quote}{quotation mark}{written "" in a database; \"o stays an umlaut}{}{glo}{n}{\WordlarkPage{p}{2}}|WordlarkNull}{0}
\WordlarkEntry{globang@{bang}{exclamation mark}{bang! needs no quote, "! is the same}{see! also}{glo}{h}{\WordlarkPage{p}{4}}|WordlarkNull}{0}
\WordlarkEntry{glopercent@{percent}{percent sign}{100% raw, 50\% escaped}{% trailer}{glo}{n}{\WordlarkPage{p}{5}}|WordlarkNull}{0}
\WordlarkEntry{globraces@{braces}{braces}{\{ and \} stay as TeX wants them}{}{glo}{n}{\WordlarkPage{p}{6}}|WordlarkNull}{0}
\WordlarkEntry{gloBeta@{Beta}{Beta}{case is ignored in sorting}{}{glo}{n}{\WordlarkPage{p}{7}}|WordlarkNull}{0}
\WordlarkEntry{glo2x@{2x}{2x}{digits sort before letters}{}{glo}{n}{\WordlarkPage{p}{8}}|WordlarkNull}{0}
\WordlarkEntry{glolong@{long}{long}{word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word word }{}{glo}{n}{\WordlarkPage{p}{9}}|WordlarkNull}{0}
\WordlarkEntry{glozeta@{zeta}{zeta}{plain text sorts last}{}{glo}{n}{\WordlarkPage{p}{3}}|WordlarkNull}{0}
\WordlarkEntry{allk@{k}{K}{second definition}{}{all}{n}{\WordlarkPage{n}{1}}|WordlarkNull}{0}
\WordlarkEntry{allk@{k}{K}{first definition}{}{all}{n}{\WordlarkPage{n}{1}}|WordlarkNull}{0}
\WordlarkEntry{acrcpu@{cpu}{CPU}{central processing unit}{}{acr}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{glorawat@{rawat}{raw at}{written name@example.org}{}{glo}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{glorawbar@{rawbar}{raw bar}{a | b}{}{glo}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
