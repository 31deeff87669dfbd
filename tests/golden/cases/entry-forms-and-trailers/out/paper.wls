\WordlarkEntry{Lcpu@{cpu}{CPU}{central unit}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{Lsolo@{solo}{solo}{}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{La3@{a3}{a3}{c}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{La4@{a4}{b}{c, d}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{L{x}@{{x}}{y}{z}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{La6@{a6}{{b}{c},d}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{La\}b@{a\}b}{c}{d}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{La8@{a8}{b}{}{more}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{La{x@{a{x}{y}z}{b,c}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{L@{}{}{}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{Lk11@{k11}{t}{a \{ b}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{Lk12@{k12}{T}{D}{ x	}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{L sp @{ sp }{T }{D }{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{Lk14@{k14}{T14}{D14}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{Lk15@{k15}{k15}{}{tail}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{Lk16@{k16}{T}{{\bf bold}, x}{}{L}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
